// The HII Font protocol. Its glyphs have the system font's sizes, and each is a bar code of its character.
#pragma once

#include <string>
#include <vector>

#include "uefi/protocols/hii_font.h"

namespace fake {

class HiiFont : public EFI_HII_FONT_PROTOCOL {
 public:
  HiiFont();

  // Characters without a glyph. East Asian characters are twice as wide as the others.
  std::u16string missing;
  // The text of every StringToImage, in order.
  std::vector<std::u16string> drawn;

 private:
  EFI_STATUS Draw(uint32_t flags, const char16_t* text, const EFI_FONT_DISPLAY_INFO* style,
                  EFI_IMAGE_OUTPUT** image, size_t x, size_t y, EFI_HII_ROW_INFO** rows, size_t* row_count,
                  size_t* column_offsets);
  EFI_STATUS Glyph(char16_t character, const EFI_FONT_DISPLAY_INFO* style, EFI_IMAGE_OUTPUT** image,
                   size_t* baseline);
};

}  // namespace fake
