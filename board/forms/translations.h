// The board's languages, and its tab titles in each.
#pragma once

#include "board/forms/string_table.h"

namespace board {

void AddTranslations(StringTable& strings);

// The value of "PlatformLangCodes".
std::string SupportedLanguages();

}  // namespace board
