// How wide a text is in the firmware's system font.
#pragma once

#include <string_view>

#include "uefi/base.h"

namespace engine {

// 0 when the font fails. A character without a glyph counts as a space.
size_t GetTextColumns(std::u16string_view text);

// The columns of an HII string, and of the widest of its CR LF lines; 0 for a missing string.
size_t GetStringColumns(EFI_HII_HANDLE handle, EFI_STRING_ID id);
size_t GetTextBlockColumns(EFI_HII_HANDLE handle, EFI_STRING_ID id);

// Whether the font has a glyph for each character.
bool SystemFontCanDraw(std::u16string_view text);

void FreeGlyphWidthCache();

}  // namespace engine
