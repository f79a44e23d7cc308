// QEMU's debug console, on which the launcher and test applications say how far they have come.
#pragma once

#include <cstdint>
#include <string_view>

#include "uefi/text.h"

namespace board {

inline void Log(std::u16string_view line) {
  constexpr uint16_t kDebugPort = 0xE9;
  for (const char character : uefi::ToAscii(line) + '\n') {
    asm volatile("outb %0, %1" : : "a"(character), "Nd"(kDebugPort));
  }
}

}  // namespace board
