#include "ui/core/clock.h"

#include "uefi/hardware.h"
#include "uefi/system_table.h"

namespace ui {
namespace {

constexpr uint64_t kMillisecondsPerSecond = 1000;
constexpr size_t kMicrosecondsPerMillisecond = 1000;
// Assumed for a counter that stood still while it was measured.
constexpr uint64_t kFallbackTicksPerSecond = 1'000'000'000;

uint64_t MeasureTicksPerSecond() {
  const uint64_t start = uefi::ReadTsc();
  gBS->Stall(kMicrosecondsPerMillisecond);
  const uint64_t rate = (uefi::ReadTsc() - start) * kMillisecondsPerSecond;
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
