// The toolkit's time base: the processor's time-stamp counter.
#pragma once

#include <cstdint>

namespace ui {

// Measured once, against the shortest of several stalls that agree. Never 0.
uint64_t GetTscTicksPerSecond();

uint64_t TscToMilliseconds(uint64_t ticks);

uint64_t NowMilliseconds();

}  // namespace ui
