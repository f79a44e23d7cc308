// The board's picture service: the picture files of a package, by number.
#pragma once

#include "uefi/base.h"

// The firmware file that holds the setup's pictures.
inline constexpr EFI_GUID PICTURE_PACKAGE_FILE = "CC5840D2-D8EA-459E-BAF4-349AC710EBBE"_guid;

// The bytes that a read gives stay the service's, and are valid until the package is closed.
struct PICTURE_RESOURCE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "DE97C321-8C29-4AA7-8543-18F4C3949A18"_guid;

  uint64_t Reserved[16];
  EFI_STATUS(EFIAPI* OpenPackage)(const EFI_GUID* package);
  EFI_STATUS(EFIAPI* ReadPicture)
  (const EFI_GUID* package, uint16_t number, const uint8_t** data, size_t* size);
  EFI_STATUS(EFIAPI* ClosePackage)(const EFI_GUID* package);
  EFI_STATUS(EFIAPI* ReadGroupedPicture)
  (const EFI_GUID* package, uint16_t number, uint16_t group, uint16_t index, const uint8_t** data,
   size_t* size);
};
static_assert(offsetof(PICTURE_RESOURCE_PROTOCOL, OpenPackage) == 0x80);
static_assert(offsetof(PICTURE_RESOURCE_PROTOCOL, ReadPicture) == 0x88);
static_assert(offsetof(PICTURE_RESOURCE_PROTOCOL, ClosePackage) == 0x90);
static_assert(offsetof(PICTURE_RESOURCE_PROTOCOL, ReadGroupedPicture) == 0x98);
