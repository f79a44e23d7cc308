// I/O ports, memory-mapped registers, model-specific registers and the time-stamp counter.
#pragma once

#include "uefi/platform/hardware_access.h"

namespace uefi {

// The platform's replacement where it publishes one, else the real hardware.
HARDWARE_ACCESS_PROTOCOL& Hardware();

// `T` is uint8_t, uint16_t or uint32_t.
template <class T>
T ReadPort(uint16_t port) {
  auto& hardware = Hardware();
  return hardware.ReadPort(&hardware, port, sizeof(T));
}

template <class T>
void WritePort(uint16_t port, T value) {
  auto& hardware = Hardware();
  hardware.WritePort(&hardware, port, sizeof(T), value);
}

template <class T>
T ReadRegister(uint64_t address) {
  auto& hardware = Hardware();
  return hardware.ReadRegister(&hardware, address, sizeof(T));
}

template <class T>
void WriteRegister(uint64_t address, T value) {
  auto& hardware = Hardware();
  hardware.WriteRegister(&hardware, address, sizeof(T), value);
}

uint64_t ReadMsr(uint32_t index);
uint64_t ReadTsc();

}  // namespace uefi
