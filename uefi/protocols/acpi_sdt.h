// The ACPI SDT protocol, as far as it lists the installed tables.
#pragma once

#include <array>

#include "uefi/protocols/acpi_table.h"

struct EFI_ACPI_SDT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "EB97088E-CFDF-49C6-BE4B-D906A5B20E86"_guid;
  using UnusedService = EFI_STATUS(EFIAPI*)();

  uint32_t AcpiVersion;
  // The table at `index` of those installed, and the key that uninstalls it through the ACPI Table
  // protocol. EFI_NOT_FOUND after the last. Its services take no pointer to the protocol.
  EFI_STATUS(EFIAPI* GetAcpiTable)
  (size_t index, EFI_ACPI_DESCRIPTION_HEADER** table, uint32_t* version, size_t* key);
  std::array<UnusedService, 8> AmlServices;
};
static_assert(sizeof(EFI_ACPI_SDT_PROTOCOL) == 80 && offsetof(EFI_ACPI_SDT_PROTOCOL, GetAcpiTable) == 8);
