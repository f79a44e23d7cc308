// The sample board's chipset and processor, as the driver sees them through the hardware seam.
#pragma once

namespace board {

// QEMU's chipset is another one, so the board answers for it. All other accesses go to the machine.
void InstallChipset();

}  // namespace board
