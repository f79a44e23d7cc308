// The sample board's processor and sensors. The readings wander as real ones do.
#pragma once

namespace board {

// The hardware monitor, the voltage services and the processor's information.
void InstallHardwareMonitor();

}  // namespace board
