#include "ui/core/box_blur.h"

#include <array>
#include <vector>

namespace ui {
namespace {

constexpr int kRadius = 10;
constexpr int kWindow = 2 * kRadius + 1;

class ChannelSums {
 public:
  void Add(uint32_t pixel, int sign) {
    for (size_t i = 0; i < sums_.size(); ++i) sums_[i] += sign * static_cast<uint8_t>(pixel >> 8 * i);
  }

  uint32_t Average() const {
    uint32_t pixel = kBlack;
    for (size_t i = 0; i < sums_.size(); ++i) pixel |= sums_[i] / kWindow << 8 * i;
    return pixel;
  }

 private:
  std::array<int, 3> sums_ = {};
};

// Blurs one row or column: `length` pixels from the start of `line`, `stride` apart.
void BlurLine(std::span<uint32_t> line, int length, size_t stride, std::vector<uint32_t>& original) {
  original.resize(length);
  for (int i = 0; i < length; ++i) original[i] = line[i * stride];
  const auto at = [&](int i) { return original[std::clamp(i, 0, length - 1)]; };

  ChannelSums window;
  for (int i = -kRadius; i <= kRadius; ++i) window.Add(at(i), +1);
  for (int i = 0; i < length; ++i) {
    line[i * stride] = window.Average();
    window.Add(at(i + kRadius + 1), +1);
    window.Add(at(i - kRadius), -1);
  }
}

}  // namespace

void BoxBlur(std::span<uint32_t> pixels, Size size) {
  if (pixels.empty()) return;
  std::vector<uint32_t> scratch;
  for (int y = 0; y < size.height; ++y) BlurLine(pixels.subspan(y * size.width), size.width, 1, scratch);
  for (int x = 0; x < size.width; ++x) BlurLine(pixels.subspan(x), size.height, size.width, scratch);
}

}  // namespace ui
