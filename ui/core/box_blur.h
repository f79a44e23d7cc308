// The blur that a view can put over what lies behind it.
#pragma once

#include <cstdint>
#include <span>

#include "ui/core/geometry.h"

namespace ui {

// Averages each colour channel over 21 x 21 pixels, in place, repeating the pixels at the edges.
// The result is opaque.
void BoxBlur(std::span<uint32_t> pixels, Size size);

}  // namespace ui
