/*
 * Keeps the installed tables in one vector, in the order of their installation, and offers it
 * through two protocols on one handle. Tables come in through Add, either directly or from Install
 * once it has checked them. A key from a rising counter ties the protocols together: Get reports
 * it and Uninstall takes it. Removing a table shifts the indexes of those behind it but leaves
 * their keys as they were.
 */
#include "tests/fake_firmware/acpi_tables.h"

#include <algorithm>
#include <numeric>

#include "tests/fake_firmware/failure.h"
#include "uefi/handles.h"

namespace fake {
namespace {

constexpr uint32_t kAcpi20 = 1 << 2;

// The uint8_t start value makes the sum wrap at 256, as the checksum needs: 0xF0 + 0x10 gives 0.
bool SumsToZero(ByteSpan table) { return std::accumulate(table.begin(), table.end(), uint8_t{0}) == 0; }

// The view points into the table, which must hold at least a signature. Install ensures that by
// its check of the size; a caller of Add has to see to it.
std::string_view SignatureOf(const ByteVector& table) {
  return {reinterpret_cast<const char*>(table.data()), sizeof(EFI_ACPI_DESCRIPTION_HEADER::Signature)};
}

}  // namespace

AcpiTables::AcpiTables()
    : EFI_ACPI_TABLE_PROTOCOL{kMethod<&AcpiTables::Install>, kMethod<&AcpiTables::Uninstall>},
      sdt_{.AcpiVersion = kAcpi20, .GetAcpiTable = kService<&AcpiTables::Get>, .AmlServices = {}} {
  EFI_HANDLE handle = nullptr;
  uefi::Install<EFI_ACPI_TABLE_PROTOCOL>(handle, this);
  uefi::Install(handle, &sdt_);
}

// The counter is raised first, so keys start at 1, are not used again after a removal, and
// `last_key_` is that of the newest table, which Install relies on.
void AcpiTables::Add(ByteVector table) { tables_.push_back({++last_key_, std::move(table)}); }

std::vector<ByteVector> AcpiTables::WithSignature(std::string_view signature) const {
  std::vector<ByteVector> found;
  for (const Table& table : tables_) {
    if (SignatureOf(table.bytes) == signature) found.push_back(table.bytes);
  }
  return found;
}

EFI_STATUS AcpiTables::Install(const void* table, size_t size, size_t* key) {
  if (!table || !key || size < sizeof(EFI_ACPI_DESCRIPTION_HEADER)) return EFI_INVALID_PARAMETER;
  const ByteSpan bytes = {static_cast<const uint8_t*>(table), size};
  if (ByteReader(bytes).Read<EFI_ACPI_DESCRIPTION_HEADER>().Length != size) return EFI_INVALID_PARAMETER;
  if (!SumsToZero(bytes)) Fail("an ACPI table was installed with a wrong checksum");
  Add(ToVector(bytes));
  *key = last_key_;
  return EFI_SUCCESS;
}

EFI_STATUS AcpiTables::Uninstall(size_t key) {
  const auto table = std::ranges::find(tables_, key, &Table::key);
  if (table == tables_.end()) return EFI_NOT_FOUND;
  tables_.erase(table);
  return EFI_SUCCESS;
}

EFI_STATUS AcpiTables::Get(size_t index, EFI_ACPI_DESCRIPTION_HEADER** table, uint32_t* version,
                           size_t* key) {
  if (!table || !version || !key) return EFI_INVALID_PARAMETER;
  if (index >= tables_.size() && !(endless_listing && !tables_.empty())) return EFI_NOT_FOUND;
  // The clamp matters only for an endless listing: with three tables, index 5 gives the table at
  // index 2 again, under the same key. The caller gets a pointer to the stored bytes, not a copy,
  // so it holds only until the table is uninstalled.
  Table& found = tables_[std::min(index, tables_.size() - 1)];
  *table = reinterpret_cast<EFI_ACPI_DESCRIPTION_HEADER*>(found.bytes.data());
  *version = kAcpi20;
  *key = found.key;
  return EFI_SUCCESS;
}

}  // namespace fake
