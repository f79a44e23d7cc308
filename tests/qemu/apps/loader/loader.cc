// Stands for an operating system's loader: logs what the firmware has left for it, and stays.
#include "board/launcher/debug_console.h"
#include "uefi/handles.h"
#include "uefi/protocols/acpi_table.h"
#include "uefi/text.h"
#include "uefi/variables.h"

namespace {

// A variable that can't be read gives "none", so the log line keeps its shape; a value of 1 gives
// 0001.
std::u16string OptionNumber(const char16_t* name) {
  const auto number = uefi::ReadVariableAs<uint16_t>(name, EFI_GLOBAL_VARIABLE);
  return number ? uefi::ToHex(*number, 4) : u"none";
}

bool HasBootGraphicsTable() {
  // In the RSDP, 8 bytes of signature, 1 of checksum, 6 of OEM id, 1 of revision and two 4-byte
  // fields come first: 24 in all.
  constexpr size_t kXsdtAddressOffset = 24;
  using Header = EFI_ACPI_DESCRIPTION_HEADER;
  const auto* rsdp = static_cast<const uint8_t*>(uefi::FindConfigurationTable(ACPI_20_TABLE_GUID));
  const auto* xsdt = ByteReader({rsdp + kXsdtAddressOffset, sizeof(Header*)}).Read<const Header*>();
  ByteReader tables({reinterpret_cast<const uint8_t*>(xsdt), xsdt->Length});
  // Length counts the header too, so what remains is one 8-byte address for each table. The
  // header's 36 bytes leave those addresses unaligned, hence the byte reader.
  for (tables.Skip(sizeof(Header)); !tables.AtEnd();) {
    if (tables.Read<const Header*>()->Signature == std::array{'B', 'G', 'R', 'T'}) return true;
  }
  return false;
}

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  board::Log(u"loader: current=" + OptionNumber(u"BootCurrent") + u" next=" + OptionNumber(u"BootNext") +
             (HasBootGraphicsTable() ? u" logo" : u"") + u" end");
  // Returning would hand control back to the boot manager, which could go on to another option.
  for (;;) asm volatile("hlt");
}
