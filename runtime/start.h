// The life of an image: what its start-up leaves for the rest of the runtime, and its sudden end.
#pragma once

#include "uefi/system_table.h"

namespace runtime {

// Set before any constructor runs.
extern EFI_SYSTEM_TABLE* system_table;

// Shows `reason` on the console and stops the machine.
[[noreturn]] void Halt(const char* reason);

}  // namespace runtime
