// PCI configuration space, read through its two I/O ports.
#pragma once

#include "uefi/event.h"
#include "uefi/hardware.h"

namespace uefi {

inline constexpr uint16_t kPciAddressPort = 0xCF8;
inline constexpr uint16_t kPciDataPort = 0xCFC;

struct PciFunction {
  uint8_t bus;
  uint8_t device;
  uint8_t function;

  bool operator==(const PciFunction&) const = default;
};

// `T` is uint8_t, uint16_t or uint32_t, and `offset` a multiple of its size. All ones where nothing answers.
template <class T>
T ReadPciConfig(PciFunction at, uint8_t offset) {
  constexpr uint32_t kEnable = 1u << 31;
  constexpr uint32_t kByteInWord = 3;
  const uint32_t address =
      kEnable | at.bus << 16 | at.device << 11 | at.function << 8 | (offset & ~kByteInWord);
  auto& hardware = Hardware();

  // A timer's handler could select another register between the two accesses.
  const RaisedTpl undisturbed(TPL_NOTIFY);
  hardware.WritePort(&hardware, kPciAddressPort, sizeof(address), address);
  return hardware.ReadPort(&hardware, kPciDataPort + (offset & kByteInWord), sizeof(T));
}

}  // namespace uefi
