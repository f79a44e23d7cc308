// Reading the input pads of the platform controller hub.
#pragma once

#include <cstdint>

namespace post {

// Low means that something is plugged in, so a pad that cannot be read counts as high.
bool IsGpioInputLow(uint32_t pad);

}  // namespace post
