// Keeps the SATA mode of "Setup" and that of the chipset's "PchSetup" the same.
#pragma once

namespace board {

// Setup's forms change the one and the tuning wizard the other: whichever has changed wins.
void ReconcileSataMode();

}  // namespace board
