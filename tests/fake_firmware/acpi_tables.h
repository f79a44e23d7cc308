// The firmware's ACPI tables: drivers install and uninstall them through the ACPI Table protocol and list
// them through the SDT protocol, whose keys the former takes.
#pragma once

#include <string_view>
#include <vector>

#include "tests/fake_firmware/slot.h"
#include "uefi/bytes.h"
#include "uefi/protocols/acpi_sdt.h"

namespace fake {

class AcpiTables : public EFI_ACPI_TABLE_PROTOCOL, public Part<AcpiTables> {
 public:
  // Publishes both protocols on a new handle.
  AcpiTables();

  // Installs a table as the firmware's own code does, before any driver runs.
  void Add(ByteVector table);
  // The installed tables of a signature, in the order in which the operating system finds them.
  std::vector<ByteVector> WithSignature(std::string_view signature) const;
  size_t size() const { return tables_.size(); }

  // A listing that never ends: past the last table, it names that one again.
  bool endless_listing = false;

 private:
  struct Table {
    size_t key;
    ByteVector bytes;
  };

  EFI_STATUS Install(const void* table, size_t size, size_t* key);
  EFI_STATUS Uninstall(size_t key);
  EFI_STATUS Get(size_t index, EFI_ACPI_DESCRIPTION_HEADER** table, uint32_t* version, size_t* key);

  EFI_ACPI_SDT_PROTOCOL sdt_;
  std::vector<Table> tables_;
  size_t last_key_ = 0;
};

}  // namespace fake
