// The OEM Badging protocol: further pictures for the logo screen.
#pragma once

#include "uefi/base.h"

struct EFI_OEM_BADGING_PROTOCOL {
  static constexpr EFI_GUID kGuid = "170E13C0-BF1B-4218-871D-2ABDC6F887BC"_guid;

  // Advances `*instance`, and fails after the last picture. The caller frees `*file`.
  EFI_STATUS(EFIAPI* GetImage)
  (EFI_OEM_BADGING_PROTOCOL*, uint32_t* instance, uint32_t* format, uint8_t** file, size_t* file_size,
   uint32_t* placement, size_t* x, size_t* y);
};
