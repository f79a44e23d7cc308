#include "post/manager/boot_graphics_table.h"

#include "engine/upcalls.h"
#include "uefi/handles.h"

namespace post {
namespace {

using Table = EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE;

Table BuildBootGraphicsTable(const uint8_t* image, const engine::PixelRect& area) {
  return {.Header = {.Signature = {'B', 'G', 'R', 'T'},
                     .Length = sizeof(Table),
                     .Revision = 1,
                     .OemId = {'T', 'A', 'L', 'M', 'O', 'R'},
                     .OemTableId = {"QEL   "},
                     .OemRevision = 0x01072009,
                     .CreatorId = {'Q', 'E', 'L', ' '},
                     .CreatorRevision = 0x00010013},
          .Version = 1,
          .Status = Table::kDisplayed,
          .ImageType = Table::kBitmap,
          .ImageAddress = image,
          .ImageOffsetX = static_cast<uint32_t>(area.x),
          .ImageOffsetY = static_cast<uint32_t>(area.y)};
}

void UpdateChecksum(Table& table) {
  uint8_t sum = 0;
  for (const uint8_t byte : BytesOf(table)) sum += byte;
  table.Header.Checksum -= sum;
}

// The protocol that took the table away; null when there was none, or it is still installed.
EFI_ACPI_TABLE_PROTOCOL* UninstallTable() {
  auto* acpi = BootGraphicsTable ? uefi::Locate<EFI_ACPI_TABLE_PROTOCOL>() : nullptr;
  if (!acpi || EFI_ERROR(acpi->UninstallAcpiTable(acpi, BootGraphicsTableKey))) return nullptr;
  BootGraphicsTableKey = 0;
  return acpi;
}

}  // namespace

void InstallBootGraphicsTable(uefi::Buffer image, const engine::PixelRect& area) {
  RemoveBgrt();  // The operating system expects one at most.
  Table table = BuildBootGraphicsTable(image.data(), area);
  UpdateChecksum(table);
  auto copy = uefi::Buffer::CopyOf(BytesOf(table));
  auto* acpi = uefi::Locate<EFI_ACPI_TABLE_PROTOCOL>();
  if (!copy || !acpi ||
      EFI_ERROR(acpi->InstallAcpiTable(acpi, &table, sizeof(table), &BootGraphicsTableKey))) {
    return;
  }
  BootGraphicsTable = reinterpret_cast<Table*>(copy->Release());
  image.Release();
}

void RemoveBgrt() {
  if (!UninstallTable()) return;
  const uefi::PoolPtr<Table> table(std::exchange(BootGraphicsTable, nullptr));
  const uefi::PoolPtr<const uint8_t> image(table->ImageAddress);
}

}  // namespace post

void engine::InvalidateBgrt() {
  post::Table* table = post::BootGraphicsTable;
  if (!table) return;
  table->Status = 0;
  post::UpdateChecksum(*table);
  if (auto* acpi = post::UninstallTable()) {
    acpi->InstallAcpiTable(acpi, table, sizeof(*table), &post::BootGraphicsTableKey);
  }
}
