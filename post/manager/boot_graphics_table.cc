#include "post/manager/boot_graphics_table.h"

#include "engine/upcalls.h"
#include "post/manager/post_pass.h"
#include "uefi/handles.h"
#include "uefi/protocols/acpi_sdt.h"

namespace post {
namespace {

using Table = EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE;

constexpr std::array<char, 4> kSignature = {'B', 'G', 'R', 'T'};

Table BuildBootGraphicsTable(const uint8_t* image, const engine::PixelRect& area) {
  return {.Header = {.Signature = kSignature,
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
  PostPass& pass = PostPass::Current();
  auto* acpi = pass.boot_graphics_table ? uefi::Locate<EFI_ACPI_TABLE_PROTOCOL>() : nullptr;
  if (!acpi || EFI_ERROR(acpi->UninstallAcpiTable(acpi, pass.boot_graphics_table_key))) return nullptr;
  pass.boot_graphics_table_key = 0;
  return acpi;
}

// The firmware may have published a table of its own, and the operating system reads only the first that it
// finds. The list is the firmware's answer, so it is walked a bounded number of times.
void UninstallOtherBootGraphicsTables(EFI_ACPI_TABLE_PROTOCOL& acpi) {
  constexpr size_t kMostTables = 256;
  auto* listing = uefi::Locate<EFI_ACPI_SDT_PROTOCOL>();
  if (!listing) return;
  const PostPass& pass = PostPass::Current();
  for (size_t index = 0, asked = 0; asked < kMostTables; ++asked) {
    EFI_ACPI_DESCRIPTION_HEADER* header = nullptr;
    uint32_t version = 0;
    size_t key = 0;
    if (EFI_ERROR(listing->GetAcpiTable(index, &header, &version, &key))) return;
    const bool ours = pass.boot_graphics_table && key == pass.boot_graphics_table_key;
    const bool other = header && header->Signature == kSignature && !ours;
    // An uninstalled table leaves its place to the next one.
    if (!other || EFI_ERROR(acpi.UninstallAcpiTable(&acpi, key))) ++index;
  }
}

}  // namespace

void InstallBootGraphicsTable(uefi::Buffer image, const engine::PixelRect& area) {
  RemoveBgrt();  // The operating system expects one at most.
  Table table = BuildBootGraphicsTable(image.data(), area);
  UpdateChecksum(table);
  auto copy = uefi::Buffer::CopyOf(BytesOf(table));
  auto* acpi = uefi::Locate<EFI_ACPI_TABLE_PROTOCOL>();
  if (acpi) UninstallOtherBootGraphicsTables(*acpi);
  PostPass& pass = PostPass::Current();
  if (!copy || !acpi ||
      EFI_ERROR(acpi->InstallAcpiTable(acpi, &table, sizeof(table), &pass.boot_graphics_table_key))) {
    return;
  }
  pass.boot_graphics_table = reinterpret_cast<Table*>(copy->Release());
  image.Release();
}

void RemoveBgrt() {
  if (!UninstallTable()) return;
  const uefi::PoolPtr<Table> table(std::exchange(PostPass::Current().boot_graphics_table, nullptr));
  const uefi::PoolPtr<const uint8_t> image(table->ImageAddress);
}

}  // namespace post

void engine::InvalidateBgrt() {
  post::PostPass& pass = post::PostPass::Current();
  post::Table* table = pass.boot_graphics_table;
  if (!table) return;
  table->Status = 0;
  post::UpdateChecksum(*table);
  if (auto* acpi = post::UninstallTable()) {
    acpi->InstallAcpiTable(acpi, table, sizeof(*table), &pass.boot_graphics_table_key);
  }
}
