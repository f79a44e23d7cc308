// The sample board's fan firmware, with pretend fans on some of its headers.
#pragma once

#include <cstdint>

namespace board {

void InstallFanControl();

// 0 for an empty header, and for a fan that is driven too weakly to turn.
int32_t FanSpeed(uint16_t sensor, int32_t cpu_degrees);

}  // namespace board
