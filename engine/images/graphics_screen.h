// The graphics screen during POST: its mode, clearing it, and copying it out and back.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/images/pixel_image.h"

struct EFI_CONSOLE_CONTROL_PROTOCOL;

namespace engine {

struct PixelSize {
  size_t width = 0;
  size_t height = 0;

  bool operator==(const PixelSize&) const = default;
};

struct PixelRect {
  size_t x = 0;
  size_t y = 0;
  size_t width = 0;
  size_t height = 0;

  bool operator==(const PixelRect&) const = default;
};

// 0 x 0 without Graphics Output.
PixelSize GetScreenResolution();

// The resolution of a mode; nothing when it cannot be queried.
std::optional<PixelSize> QueryGraphicsMode(EFI_GRAPHICS_OUTPUT_PROTOCOL& graphics, uint32_t mode);

// Of two modes that are equally near, the later one is set.
void SetNearestGraphicsMode(PixelSize wanted);

// These two do nothing without Graphics Output.
void FillGraphicsRect(const PixelRect& area, Pixel colour);
void ClearGraphicsScreen();

// Nothing without Graphics Output, when memory is short or when the area is not on the screen.
std::optional<PixelImage> CaptureGraphicsRect(const PixelRect& area);

// The whole screen, but only while it shows the logo.
std::optional<PixelImage> CaptureGraphicsScreen();

// Draws a captured screen back in its mode. When the logo has been left meanwhile, brings back the text
// POST screen.
void RestoreGraphicsScreen(std::optional<PixelImage> capture);

}  // namespace engine
