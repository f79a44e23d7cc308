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
//
// Where the pass's bitmaps lie in their pages changes its time up to threefold: a load whose address is
// that of a store just before it, but for a whole number of 4 KiB pages, waits on the store (the processor
// takes them for the same address), so a copy whose source lies a little below its destination in a page
// is slow. Left to the heap, their places would follow what was allocated before, and so the build. So they
// lie where no load waits: the screen half a page from the frame buffer, the veil two cache lines above the
// screen.
class Pass {
 public:
  Pass() {
    const ui::Size size = ui::GetScreenStore().GetSize();
    const auto frame = ui::GetScreenStore().GetGraphicsOutput().Mode->FrameBufferBase;
    Place(screen_, screen_pixels_, size, frame + kPage / 2);
    Place(veil_, veil_pixels_, size, frame + kPage / 2 + kTwoCacheLines);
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

  static constexpr uintptr_t kPage = 4096;
  static constexpr uintptr_t kTwoCacheLines = 128;

  // Puts the bitmap's pixels at the given address's place in a page.
  static void Place(SkBitmap& bitmap, std::vector<uint32_t>& pixels, ui::Size size, uintptr_t like) {
    const size_t count = size_t{static_cast<uint32_t>(size.width)} * static_cast<uint32_t>(size.height);
    pixels.resize(count + kPage / sizeof(uint32_t));
    const auto base = reinterpret_cast<uintptr_t>(pixels.data());
    const uintptr_t offset = (like - base) % kPage;
    bitmap.installPixels(SkImageInfo::MakeN32Premul(size.width, size.height),
                         reinterpret_cast<void*>(base + offset), size.width * sizeof(uint32_t));
  }

  std::vector<uint32_t> screen_pixels_;
  std::vector<uint32_t> veil_pixels_;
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
