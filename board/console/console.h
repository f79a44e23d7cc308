// Console Control and the key-code input, as layers over the standard consoles.
#pragma once

#include "uefi/protocols/simple_text_input.h"

namespace board {

void InstallConsoleServices();

// Makes `key` the next one that the key-code input reports.
void InjectKey(EFI_INPUT_KEY key);

}  // namespace board
