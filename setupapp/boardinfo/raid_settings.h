// The SATA controller's RAID mode, Intel RST.
#pragma once

#include "uefi/base.h"

namespace setupapp {

// These two work on the cached settings.
bool GetRstMode();
void SetRstMode(bool on);

// Whether the stored settings let the RAID driver run.
bool CheckRaidSetupCondition();
// Makes them so, in NVRAM. Nothing is written unless all three variables can be read; after a failed write,
// those before it stay changed.
[[nodiscard]] EFI_STATUS ApplyRaidWizardSettings();

}  // namespace setupapp
