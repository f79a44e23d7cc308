// The sample board: the services that a motherboard's firmware offers the setup driver.
#pragma once

#include <span>

#include "board/chipset/pcie_slots.h"
#include "uefi/base.h"

namespace board {

// Installs every service, with those cards in the slots. Runs once, when the devices are connected and before
// the setup driver starts.
void InstallServices(EFI_HANDLE image, std::span<const GraphicsCard> cards = kSampleCards);

}  // namespace board
