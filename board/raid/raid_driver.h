// The sample board's RAID driver, as setup sees it: forms, a store and a callback.
#pragma once

namespace board {

// It runs only while the SATA controller is in RAID mode.
void InstallRaidDriver();

}  // namespace board
