// Fetching and storing HII strings in the right language. Everywhere here, a null or all-ones handle
// stands for the driver's own package list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "uefi/base.h"

namespace engine {

// What the setters return on failure.
inline constexpr EFI_STRING_ID kNoString = 0xFFFF;

inline bool IsOwnStringsAlias(EFI_HII_HANDLE handle) {
  return reinterpret_cast<uintptr_t>(handle) == UINTPTR_MAX;
}

// Registers the driver's string packages as Handles().own_hii_handle, and takes them away again.
EFI_STATUS RegisterOwnStrings();
void UnregisterOwnStrings();

// The languages of the package that people read; it may have others that hold keywords for tools.
std::vector<std::string> GetHiiLanguages(EFI_HII_HANDLE handle);

// Set while the graphical setup, which brings its own font, has the screen.
bool& OwnFontInUse();

// Tries `language`, the platform language, en-US and then any language of the package. A system font often
// has Latin letters only, so the platform language is passed over for a text that could not be drawn.
std::optional<std::u16string> GetHiiString(EFI_HII_HANDLE handle, EFI_STRING_ID id,
                                           std::string_view language = {});

// One of the driver's own strings; empty when it is missing.
std::u16string OwnString(EFI_STRING_ID id);

// Sets the string in the package's best match for `language`; id 0 adds a new one. Returns its id.
EFI_STRING_ID SetHiiStringInLanguage(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::string_view language,
                                     std::u16string_view text);

// Sets the string in every language; id 0 adds a new one. Returns its id.
EFI_STRING_ID SetHiiStringAllLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::u16string_view text);

// Adds a string with the same id and text in every language.
EFI_STRING_ID AddHiiStringAllLanguages(EFI_HII_HANDLE handle, std::u16string_view text);

// The same, but a text is added to a package only once: a string can never be taken out again. Nobody may
// rewrite the string, since others share it.
EFI_STRING_ID AddSharedHiiString(EFI_HII_HANDLE handle, std::u16string_view text);

// Overwrites a string that held a secret, and leaves it empty.
void ClearStringAllLanguages(EFI_HII_HANDLE handle, EFI_STRING_ID id);

}  // namespace engine
