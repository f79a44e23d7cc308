// The flash-update and recovery boots, which on a motherboard an earlier boot stage decides on.
#pragma once

#include "uefi/bytes.h"

namespace board {

// Gives the setup driver a HOB list with that boot mode and, unless it is empty, the capsule, which must stay
// where it is. Asks for setup, too, since that is where the update tool runs.
void PresentBootMode(uint32_t mode, ByteSpan capsule);

// What the variable "NextBootMode" asks for, once; else 0.
uint32_t TakeRequestedBootMode();

}  // namespace board
