// The SATA controller's RAID mode, Intel RST.
#pragma once

#include "engine/variables/save_batch.h"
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

// The same as writes of a save, made once it has succeeded, each on top of what the save leaves in its store.
// First whether all three can be read and are long enough: nothing is queued otherwise.
[[nodiscard]] EFI_STATUS CheckRaidWizardSettings();
void QueueRaidWizardSettings(engine::SaveBatch& batch);
// Whether NVRAM holds them.
bool RaidWizardSettingsStored();

}  // namespace setupapp
