// The progress bar on the logo screen.
#pragma once

#include <cstddef>

#include "engine/images/graphics_screen.h"

namespace engine {

struct PROGRESS_BAR {
  PixelRect area;
  Pixel background = {0x00, 0x00, 0x00, 0};
  Pixel border = {0xC0, 0xC0, 0xC0, 0};
  Pixel fill = {0xC0, 0xC0, 0xC0, 0};
  size_t step = 0;  // in pixels, like `filled`
  size_t filled = 0;
  bool drawable = false;  // the logo screen is up
  bool started = false;
};

// Advances the bar by one step. It is drawn while the logo is shown and until it is more than full.
void UpdateProgressBar();

}  // namespace engine
