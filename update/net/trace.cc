#include "update/net/trace.h"

#include "uefi/text.h"

namespace update {

EFI_STATUS Failed(std::string_view line, EFI_STATUS status) {
  DebugPrint(line, status);
  return status;
}

std::u16string AddressText(const EFI_IPv4_ADDRESS& address) {
  const auto& [a, b, c, d] = address.Addr;
  return engine::FormatText(u"%d.%d.%d.%d", a, b, c, d);
}

std::u16string HexText(ByteSpan bytes) {
  std::u16string text;
  for (const uint8_t byte : bytes) text += uefi::ToHex(byte, 2) + u' ';
  return text;
}

}  // namespace update
