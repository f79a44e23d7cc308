// The sample board: the services that a motherboard's firmware offers the setup driver.
#pragma once

#include "uefi/base.h"

namespace board {

// Installs every service. Runs once, when the devices are connected and before the setup driver starts.
void InstallServices(EFI_HANDLE image);

}  // namespace board
