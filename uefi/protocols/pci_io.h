// The PCI I/O protocol, as far as it tells what a function is and where it sits.
#pragma once

#include <array>

#include "uefi/base.h"

// An access is 1 << width bytes wide.
enum EFI_PCI_IO_PROTOCOL_WIDTH : uint32_t { EfiPciIoWidthUint8, EfiPciIoWidthUint16, EfiPciIoWidthUint32 };

struct EFI_PCI_IO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "4CF5B200-68B8-4CA5-9EEC-B23E3F50029A"_guid;
  using Self = EFI_PCI_IO_PROTOCOL;
  using UnusedService = EFI_STATUS(EFIAPI*)();

  std::array<UnusedService, 6> MemoryAndPortServices;
  EFI_STATUS(EFIAPI* PciRead)(Self*, EFI_PCI_IO_PROTOCOL_WIDTH, uint32_t offset, size_t count, void* buffer);
  UnusedService PciWrite;
  std::array<UnusedService, 6> TransferServices;
  EFI_STATUS(EFIAPI* GetLocation)(Self*, size_t* segment, size_t* bus, size_t* device, size_t* function);
  std::array<UnusedService, 3> AttributeServices;
  uint64_t RomSize;
  void* RomImage;
};
static_assert(sizeof(EFI_PCI_IO_PROTOCOL) == 160 && offsetof(EFI_PCI_IO_PROTOCOL, PciRead) == 48 &&
              offsetof(EFI_PCI_IO_PROTOCOL, GetLocation) == 112);
