#include "engine/images/pixel_image.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace engine {
namespace {

constexpr size_t kPixelLimit = 0x40000000;

// Source positions are fixed-point numbers with this many steps between two pixels.
constexpr int kSteps = 256;

struct SamplePosition {
  size_t near;
  size_t far;
  int fraction;
};

SamplePosition Locate(size_t index, size_t source_size, size_t destination_size) {
  const size_t position = index * (source_size * kSteps / destination_size);
  const size_t near = position / kSteps;
  return {near, std::min(near + 1, source_size - 1), static_cast<int>(position % kSteps)};
}

int Interpolate(int from, int to, int fraction) { return from * kSteps + (to - from) * fraction; }

}  // namespace

bool PixelImage::IsValidSize(size_t width, size_t height) {
  return width > 0 && height > 0 && width < kPixelLimit && height < kPixelLimit &&
         width * height < kPixelLimit;
}

std::optional<PixelImage> PixelImage::Allocate(size_t width, size_t height) {
  if (!IsValidSize(width, height)) return std::nullopt;
  PixelImage image;
  image.pixels_.reset(new (std::nothrow) Pixel[width * height]());
  if (!image.pixels_) return std::nullopt;
  image.width_ = width;
  image.height_ = height;
  return image;
}

void ScaleImageBilinear(const PixelImage& source, PixelImage& destination) {
  for (size_t y = 0; y < destination.height(); ++y) {
    const SamplePosition down = Locate(y, source.height(), destination.height());
    const auto upper = source.row(down.near);
    const auto lower = source.row(down.far);
    for (size_t x = 0; x < destination.width(); ++x) {
      const SamplePosition across = Locate(x, source.width(), destination.width());
      for (const auto channel : {&Pixel::Blue, &Pixel::Green, &Pixel::Red}) {
        const int top = Interpolate(upper[across.near].*channel, upper[across.far].*channel, across.fraction);
        const int bottom =
            Interpolate(lower[across.near].*channel, lower[across.far].*channel, across.fraction);
        destination.row(y)[x].*channel =
            static_cast<uint8_t>(Interpolate(top, bottom, down.fraction) / (kSteps * kSteps));
      }
    }
  }
}

}  // namespace engine
