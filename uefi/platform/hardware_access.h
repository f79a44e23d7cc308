// The hardware seam: every access that does not go through the system table.
#pragma once

#include "uefi/base.h"

// A platform publishes this to answer in place of the real hardware. Widths are in bytes.
struct HARDWARE_ACCESS_PROTOCOL {
  static constexpr EFI_GUID kGuid = "5B0C7D3E-91A4-4E62-8F17-C2D94A6E03B8"_guid;

  uint32_t(EFIAPI* ReadPort)(HARDWARE_ACCESS_PROTOCOL*, uint16_t port, size_t width);
  void(EFIAPI* WritePort)(HARDWARE_ACCESS_PROTOCOL*, uint16_t port, size_t width, uint32_t value);
  uint32_t(EFIAPI* ReadRegister)(HARDWARE_ACCESS_PROTOCOL*, uint64_t address, size_t width);
  void(EFIAPI* WriteRegister)(HARDWARE_ACCESS_PROTOCOL*, uint64_t address, size_t width, uint32_t value);
  uint64_t(EFIAPI* ReadMsr)(HARDWARE_ACCESS_PROTOCOL*, uint32_t index);
  uint64_t(EFIAPI* ReadTsc)(HARDWARE_ACCESS_PROTOCOL*);
};
static_assert(sizeof(HARDWARE_ACCESS_PROTOCOL) == 48);
