// The sample board's memory: two modules with one X.M.P. profile.
#pragma once

#include <cstdint>
#include <optional>

namespace board {

// The memory and DIMM information, and the selector of the profile.
void InstallMemoryServices();

// What the memory runs with since this boot.
int32_t MemoryMillivolts();
// Nothing for an address outside the controller's timing registers.
std::optional<uint32_t> ReadMemoryController(uint64_t address);

}  // namespace board
