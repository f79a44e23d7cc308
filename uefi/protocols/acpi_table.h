// The ACPI Table protocol, and the tables that this driver publishes or copies.
#pragma once

#include "uefi/base.h"

constexpr EFI_GUID ACPI_10_TABLE_GUID = "EB9D2D30-2D88-11D3-9A16-0090273FC14D"_guid;
constexpr EFI_GUID ACPI_20_TABLE_GUID = "8868E871-E4F1-11D3-BC22-0080C73C8881"_guid;

struct EFI_ACPI_DESCRIPTION_HEADER {
  std::array<char, 4> Signature;
  uint32_t Length;
  uint8_t Revision;
  uint8_t Checksum;
  std::array<char, 6> OemId;
  std::array<char, 8> OemTableId;
  uint32_t OemRevision;
  std::array<char, 4> CreatorId;
  uint32_t CreatorRevision;
};
static_assert(sizeof(EFI_ACPI_DESCRIPTION_HEADER) == 36);

struct EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE {
  static constexpr uint8_t kDisplayed = 0x01;
  static constexpr uint8_t kBitmap = 0;

  EFI_ACPI_DESCRIPTION_HEADER Header;
  uint16_t Version;
  uint8_t Status;
  uint8_t ImageType;
  const uint8_t* ImageAddress;
  uint32_t ImageOffsetX;
  uint32_t ImageOffsetY;
};
static_assert(sizeof(EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE) == 56);

struct EFI_ACPI_TABLE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "FFE06BDD-6107-46A6-7BB2-5A9C7EC5275C"_guid;

  // The firmware installs a copy of the table.
  EFI_STATUS(EFIAPI* InstallAcpiTable)(EFI_ACPI_TABLE_PROTOCOL*, const void* table, size_t size, size_t* key);
  EFI_STATUS(EFIAPI* UninstallAcpiTable)(EFI_ACPI_TABLE_PROTOCOL*, size_t key);
};
