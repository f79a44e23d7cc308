// The unit of drawing time. A pass blends one translucent bitmap over the whole screen with Skia and
// copies the screen to the frame buffer. Figures in passes hardly depend on the machine.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "SkCanvas.h"
#include "ui/core/screen_store.h"

namespace bench {

// The time of one call of `work`, from the fastest of several batches: the others were disturbed.
template <typename Work>
double Microseconds(Work work) {
  constexpr int kBatches = 30;
  constexpr int kCallsInBatch = 16;
  double best = std::numeric_limits<double>::max();
  for (int batch = 0; batch < kBatches; ++batch) {
    const auto start = std::chrono::steady_clock::now();
    for (int call = 0; call < kCallsInBatch; ++call) work();
    const std::chrono::duration<double, std::micro> time = std::chrono::steady_clock::now() - start;
    best = std::min(best, time.count() / kCallsInBatch);
  }
  return best;
}

// The screen must be open. It is drawn over.
inline double PassMicroseconds() {
  const ui::Size size = ui::GetScreenStore().GetSize();
  SkBitmap screen;
  SkBitmap veil;
  screen.allocN32Pixels(size.width, size.height);
  veil.allocN32Pixels(size.width, size.height);
  screen.eraseColor(ui::kBlack);
  veil.eraseColor(0x80336699);

  SkCanvas canvas(screen);
  const ui::Rect whole[] = {ui::Rect::At({}, size)};
  return Microseconds([&] {
    canvas.drawBitmap(veil, 0, 0);
    ui::GetScreenStore().BltRectangles(whole, {screen.getAddr32(0, 0), screen.getSize() / sizeof(uint32_t)});
  });
}

// Prints a figure, and returns it.
inline double Report(const char* name, double value) {
  std::printf("%s: %.3f\n", name, value);
  return value;
}

}  // namespace bench
