// The board's additions to the stock network stack.
#pragma once

namespace board {

// Installs them, if "NetworkStackVar" has the network stack switched on.
void InstallNetworkServices();

}  // namespace board
