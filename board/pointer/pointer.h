// The pointer service, on QEMU's USB tablet.
#pragma once

namespace board {

// The service is there with or without a tablet, because the graphical setup needs it to start.
void InstallPointerService();

}  // namespace board
