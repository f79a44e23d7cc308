#include "engine/variables/numbered_variables.h"

#include "engine/core/firmware.h"
#include "engine/strings/format.h"
#include "uefi/protocols/unicode_collation.h"
#include "uefi/text.h"

namespace engine {

std::vector<NumberedVariable> FindNumberedVariables(std::span<const uefi::VariableName> variables,
                                                    std::u16string_view prefix) {
  constexpr size_t kDigits = 4;
  constexpr unsigned kHexadecimal = 16;
  const std::u16string pattern = std::u16string(prefix) + u"[0-9a-f][0-9a-f][0-9a-f][0-9a-f]";

  std::vector<NumberedVariable> found;
  EFI_UNICODE_COLLATION_PROTOCOL* collation = LocateUnicodeCollation();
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

std::optional<std::u16string> FindNumberedVariable(std::u16string_view prefix, uint16_t number) {
  std::u16string standard = FormatText(std::u16string(prefix) + u"%04X", number);
  if (uefi::ReadVariable(standard.c_str(), EFI_GLOBAL_VARIABLE)) return standard;
  // Only then the whole list, which is long on some machines.
  for (auto& variable : FindNumberedVariables(uefi::ListVariables(), prefix)) {
    if (variable.number == number) return std::move(variable.name);
  }
  return std::nullopt;
}

}  // namespace engine
