#include "ui/core/clock.h"

#include <algorithm>
#include <array>

#include "uefi/hardware.h"
#include "uefi/system_table.h"

namespace ui {
namespace {

constexpr uint64_t kMillisecondsPerSecond = 1000;
constexpr size_t kMicrosecondsPerMillisecond = 1000;
// Assumed for a counter that stood still while it was measured.
constexpr uint64_t kFallbackTicksPerSecond = 1'000'000'000;

// A stall lasts at least as long as it was asked to, and longer whenever the board is busy (an SMI, a slow
// console, a host that deschedules a virtual machine), so every sample can only come out too long. The
// shortest of several is the true one, once a few samples agree with it: then no single disturbance, nor
// a run of them, has decided the rate.
constexpr size_t kSampleMilliseconds = 2;
constexpr size_t kAgreeingSamples = 3;
constexpr size_t kMostSamples = 24;
// Samples within 1/64 of the shortest agree with it; a stall's own overhead varies by less.
constexpr uint64_t kAgreementShift = 6;

uint64_t SampleTicks() {
  const uint64_t start = uefi::ReadTsc();
  gBS->Stall(kSampleMilliseconds * kMicrosecondsPerMillisecond);
  const uint64_t end = uefi::ReadTsc();
  return end > start ? end - start : 0;
}

uint64_t MeasureTicksPerSecond() {
  std::array<uint64_t, kMostSamples> samples{};
  uint64_t shortest = 0;
  for (size_t count = 0; count < samples.size(); ++count) {
    samples[count] = SampleTicks();
    if (!samples[count]) continue;
    shortest = shortest ? std::min(shortest, samples[count]) : samples[count];
    const uint64_t limit = shortest + (shortest >> kAgreementShift);
    const auto agreeing = std::count_if(samples.begin(), samples.begin() + count + 1,
                                        [limit](uint64_t sample) { return sample && sample <= limit; });
    if (static_cast<size_t>(agreeing) >= kAgreeingSamples) break;
  }
  const uint64_t rate = shortest / kSampleMilliseconds * kMillisecondsPerSecond;
  return rate ? rate : kFallbackTicksPerSecond;
}

}  // namespace

uint64_t GetTscTicksPerSecond() {
  static const uint64_t rate = MeasureTicksPerSecond();
  return rate;
}

// The rate is a whole number of ticks a millisecond, so nothing is lost and nothing overflows.
uint64_t TscToMilliseconds(uint64_t ticks) {
  return ticks / (GetTscTicksPerSecond() / kMillisecondsPerSecond);
}

uint64_t NowMilliseconds() { return TscToMilliseconds(uefi::ReadTsc()); }

}  // namespace ui
