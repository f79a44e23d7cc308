// A picture in memory, in the pixel format of Graphics Output.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>

#include "uefi/protocols/graphics_output.h"

namespace engine {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

class PixelImage {
 public:
  // Whether a picture of this size is neither empty nor beyond the limit of 2^30 pixels.
  static bool IsValidSize(size_t width, size_t height);

  // A black picture. Nothing when the size is not valid or memory is short.
  static std::optional<PixelImage> Allocate(size_t width, size_t height);

  PixelImage() = default;

  size_t width() const { return width_; }
  size_t height() const { return height_; }

  // The rows follow each other without padding, the top one first.
  Pixel* data() { return pixels_.get(); }
  const Pixel* data() const { return pixels_.get(); }
  std::span<Pixel> row(size_t y) { return {data() + y * width_, width_}; }
  std::span<const Pixel> row(size_t y) const { return {data() + y * width_, width_}; }

 private:
  size_t width_ = 0;
  size_t height_ = 0;
  std::unique_ptr<Pixel[]> pixels_;
};

// Resamples `source` to the size of `destination`.
void ScaleImageBilinear(const PixelImage& source, PixelImage& destination);

}  // namespace engine
