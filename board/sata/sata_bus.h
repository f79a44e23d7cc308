// A SATA bus with a drive in each state that Secure Erase can meet. They live in memory and hold no data, so
// erasing one harms no disk.
#pragma once

namespace board {

// The frozen drive comes up thawed when setup has asked to resume a secure erase.
void InstallSataBus();

}  // namespace board
