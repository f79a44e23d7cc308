// Computed texts that must be strings of a package. A node can simply take a text function.
#pragma once

#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"

namespace setupapp {

// Sets the string in every language, cut to 2,047 characters.
template <typename... Args>
EFI_STATUS SetHiiStringFormatted(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::u16string_view format,
                                 const Args&... args) {
  constexpr size_t kMaxLength = 2047;
  const std::u16string text = engine::FormatText(format, args...).substr(0, kMaxLength);
  return engine::SetHiiStringAllLanguages(handle, id, text) == engine::kNoString ? EFI_NOT_FOUND
                                                                                 : EFI_SUCCESS;
}

}  // namespace setupapp
