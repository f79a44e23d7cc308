// Reading the input pads of the platform controller hub.
#pragma once

#include "uefi/base.h"

namespace post {

// A pad is named 0xSSGGPPPP: hub series, group, and number within the group. EFI_INVALID_PARAMETER for a pad
// that this hub does not have; EFI_UNSUPPORTED for one that the host does not own.
EFI_STATUS GpioGetInputValue(uint32_t pad, bool& high);

// Low means that something is plugged in, so a pad that cannot be read counts as high.
bool IsGpioInputLow(uint32_t pad);

}  // namespace post
