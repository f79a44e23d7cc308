// The sample board's automatic overclocking.
#pragma once

namespace board {

void InstallTuningEstimate();

}  // namespace board
