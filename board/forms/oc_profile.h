// The board's overclocking profiles: its settings as the bytes of a file.
#pragma once

#include "uefi/base.h"

namespace board {

// An OC_PROFILE_PROVIDER. It works on setup's cached settings, so a loaded profile still has to be saved.
EFI_STATUS EFIAPI ProvideOcProfile(uint8_t mode, size_t* size, uint8_t** buffer);

}  // namespace board
