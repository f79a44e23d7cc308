// The platform's languages, and choosing among those of a string package.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "uefi/base.h"

namespace engine {

inline constexpr std::string_view kDefaultLanguage = "en-US";

struct LANGUAGE_ENTRY {
  std::string code;          // RFC 4646, as in PlatformLangCodes.
  std::u16string name;       // What the language calls itself.
  EFI_STRING_ID name_token;  // That name in the driver's own package.
};

// The platform's languages, which the engine's instance holds.
std::vector<LANGUAGE_ENTRY>& LanguageList();

// Builds LanguageList from PlatformLangCodes, else from PlatformLang, else with en-US alone.
void InitLanguageList();

// The language in which strings are fetched: PlatformLang, or en-US without it. The variable is
// read on first use and on `refresh`.
const std::string& GetPlatformLanguage(bool refresh = false);

// The codes of a list separated by ';', without empty ones.
std::vector<std::string> SplitLanguages(std::string_view list);

// The supported code that equals `wanted` or its longest prefix before a '-'; null without one.
const std::string* FindBestLanguage(const std::vector<std::string>& supported, std::string_view wanted);

}  // namespace engine
