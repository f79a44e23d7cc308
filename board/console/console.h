// Console Control and the key-code input, as layers over the standard consoles.
#pragma once

namespace board {

void InstallConsoleServices();

}  // namespace board
