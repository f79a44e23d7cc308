// The present values that are shown beside overclocking questions.
#pragma once

#include <optional>
#include <string>

#include "uefi/base.h"

namespace setupapp {

enum class OcItemKind : uint8_t {
  kChannelA = 0,
  kChannelB = 1,  // a timing: it is shown for channel A as well
  kRegister = 4,
  kVoltage = 255,
};

// Nothing for a question that has no such value. Never kChannelA.
std::optional<OcItemKind> GetOcItemKind(EFI_STRING_ID prompt);
// Empty for a channel without memory.
std::u16string FormatOcItemValue(EFI_STRING_ID prompt, OcItemKind kind);

}  // namespace setupapp
