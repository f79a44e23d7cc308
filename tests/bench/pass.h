// The unit of drawing time. A pass blends one translucent bitmap over the whole screen with Skia and
// copies the screen to the frame buffer. Figures in passes hardly depend on the machine.
//
// A busy host slows the work and the pass alike, but not at the same moments. So the pass is timed right
// beside the work, again and again, and never once for a whole run.
#pragma once

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "SkCanvas.h"
#include "ui/core/screen_store.h"

namespace bench {

// The processor time of this thread: the driver runs on a stack of its own in it, and other programs that
// share the host are left out.
inline double NowMicroseconds() {
  constexpr double kMicrosecondsPerSecond = 1e6;
  constexpr double kMicrosecondsPerNanosecond = 1e-3;
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * kMicrosecondsPerSecond +
         static_cast<double>(now.tv_nsec) * kMicrosecondsPerNanosecond;
}

template <typename Work>
double MicrosecondsOnce(Work work) {
  const double start = NowMicroseconds();
  work();
  return NowMicroseconds() - start;
}

// The time of one call of `work` in a batch of calls.
template <typename Work>
double MicrosecondsInBatch(Work work, int calls) {
  return MicrosecondsOnce([&] {
           for (int call = 0; call < calls; ++call) work();
         }) /
         calls;
}

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The screen must be open. It is drawn over.
class Pass {
 public:
  Pass() {
    const ui::Size size = ui::GetScreenStore().GetSize();
    screen_.allocN32Pixels(size.width, size.height);
    veil_.allocN32Pixels(size.width, size.height);
    screen_.eraseColor(ui::kBlack);
    veil_.eraseColor(0x80336699);
    whole_ = ui::Rect::At({}, size);
  }

  // One pass, the fastest of a few taken now: the others were disturbed.
  double Microseconds() {
    constexpr int kTries = 5;
    double best = std::numeric_limits<double>::max();
    for (int run = 0; run < kTries; ++run) best = std::min(best, MicrosecondsOnce([this] { Run(); }));
    return best;
  }

  // Work that can be repeated, in passes: batches of it alternate with batches of passes, and the fastest
  // of each counts.
  template <typename Work>
  double Passes(Work work) {
    constexpr int kBatches = 30;
    constexpr int kCallsInBatch = 16;
    double work_best = std::numeric_limits<double>::max();
    double pass_best = std::numeric_limits<double>::max();
    for (int batch = 0; batch < kBatches; ++batch) {
      work_best = std::min(work_best, MicrosecondsInBatch(work, kCallsInBatch));
      pass_best = std::min(pass_best, MicrosecondsInBatch([this] { Run(); }, kCallsInBatch));
    }
    return work_best / pass_best;
  }

  // Work that happens only once, in passes timed just before and after it.
  template <typename Work>
  double PassesOnce(Work work) {
    const double before = Microseconds();
    const double time = MicrosecondsOnce(work);
    return time / std::min(before, Microseconds());
  }

 private:
  void Run() {
    SkCanvas canvas(screen_);
    canvas.drawBitmap(veil_, 0, 0);
    const ui::Rect whole[] = {whole_};
    ui::GetScreenStore().BltRectangles(whole,
                                       {screen_.getAddr32(0, 0), screen_.getSize() / sizeof(uint32_t)});
  }

  SkBitmap screen_;
  SkBitmap veil_;
  ui::Rect whole_;
};

// Prints a figure, and returns it.
inline double Report(const char* name, double value) {
  std::printf("%s: %.3f\n", name, value);
  return value;
}

}  // namespace bench
