// The boot options that a motherboard's firmware core keeps for the drives it finds.
#pragma once

namespace board {

// Makes an option for each disk and stick that has none, and removes those whose drive has gone.
// Also removes the stock firmware's option for its own front page, with the keys bound to it.
void UpdateBootOptions();

}  // namespace board
