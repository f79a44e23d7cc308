#include "post/boot/numbered_variables.h"

#include "engine/core/firmware.h"
#include "uefi/protocols/unicode_collation.h"
#include "uefi/text.h"

namespace post {

std::vector<NumberedVariable> FindNumberedVariables(std::span<const uefi::VariableName> variables,
                                                    std::u16string_view prefix) {
  constexpr size_t kDigits = 4;
  constexpr unsigned kHexadecimal = 16;
  const std::u16string pattern = std::u16string(prefix) + u"[0-9a-f][0-9a-f][0-9a-f][0-9a-f]";

  std::vector<NumberedVariable> found;
  EFI_UNICODE_COLLATION_PROTOCOL* collation = engine::LocateUnicodeCollation();
  if (!collation) return found;
  for (const auto& [name, guid] : variables) {
    if (guid != EFI_GLOBAL_VARIABLE || name.size() != prefix.size() + kDigits) continue;
    if (!collation->MetaiMatch(collation, name.c_str(), pattern.c_str())) continue;
    if (const auto number = uefi::ParseUnsigned(name.substr(prefix.size()), kHexadecimal)) {
      found.push_back({name, static_cast<uint16_t>(*number)});
    }
  }
  return found;
}

void PublishCount(const char16_t* name, const EFI_GUID& guid, uint16_t count) {
  uefi::WriteVariable(name, guid, uefi::kVolatile, BytesOf(count));
}

}  // namespace post
