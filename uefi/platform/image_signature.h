// The platform's verdict on the flash driver in a BIOS image. LoadImage cannot give it, since it accepts
// anything while Secure Boot is off. Without this protocol, every image is refused.
#pragma once

#include "uefi/base.h"

struct IMAGE_SIGNATURE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "2E5D7A41-96C3-4B0F-A8D2-73F1C60B94E5"_guid;

  // EFI_SUCCESS, and no other status, says that the board's maker has signed this PE32+ image.
  EFI_STATUS(EFIAPI* Verify)(IMAGE_SIGNATURE_PROTOCOL*, const uint8_t* image, size_t size);
};
static_assert(sizeof(IMAGE_SIGNATURE_PROTOCOL) == 8);
