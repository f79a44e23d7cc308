// The dialogs of the wizard's RAID tab. Each waits until it is closed.
#pragma once

#include "setupapp/nodes/node.h"
#include "setupapp/tools/wizard/raid_gateway.h"

namespace setupapp {

// Two disks to a row, as wide as a wizard step's content.
Node RaidDiskList(std::span<const RaidDisk> disks, ui::Point at, bool dim_unavailable = false);

// True for "Yes".
[[nodiscard]] bool RunRaidConfirm(EFI_STRING_ID warning, std::span<const RaidDisk> disks);
void ShowRaidResult(const RaidVolume& volume);
// Lets the user look at each existing volume.
void ShowRaidVolumeInfo();

}  // namespace setupapp
