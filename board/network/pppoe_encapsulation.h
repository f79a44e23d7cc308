// IP over PPPoE, which the stock IPv4 driver knows nothing of.
//
// The board takes the encapsulation block out of that driver's Configure calls, and does the work below it,
// at the network card: it wraps and unwraps IP packets, and answers ARP with the concentrator's address.
#pragma once

namespace board {

void InstallPppoeEncapsulation();

}  // namespace board
