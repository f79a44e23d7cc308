/*
 * Draws text for the HII Font protocol with computed glyphs instead of font data, so a test can
 * tell from the pixels which character was drawn. Draw has LayOut split the text into rows and
 * then has Paint place each character, in a bitmap or straight on the screen. Glyph paints a
 * single character into a new image. Images and row tables handed to the caller come from the
 * Pool.
 */
#include "tests/fake_firmware/hii_font.h"

#include <algorithm>

#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/pool.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/handles.h"

namespace fake {
namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

constexpr char16_t kFirstWide = 0x2E80;
constexpr char16_t kLastWide = 0xD7FF;
constexpr char16_t kReplacement = 0xFFFD;
constexpr EFI_FONT_DISPLAY_INFO kSystemStyle{{0x98, 0x98, 0x98}, {}};
// What the stock firmware allocates for a caller that brings no image.
constexpr uint16_t kDefaultImageWidth = 800;
constexpr uint16_t kDefaultImageHeight = 600;

size_t WidthOf(char16_t c) {
  return c >= kFirstWide && c <= kLastWide ? 2 * EFI_GLYPH_WIDTH : EFI_GLYPH_WIDTH;
}

// Row n is inked when bit n of the character is set; the outer columns never are.
bool IsInk(char16_t c, size_t x, size_t y) {
  // 'A' is 0x41, with bits 0 and 6 set, so rows 0 and 6 are inked. A space is 0x20 and would ink
  // row 5, hence its exception.
  return c != u' ' && x > 0 && x + 1 < WidthOf(c) && (c >> y & 1);
}

EFI_IMAGE_OUTPUT* NewImage(uint16_t width, uint16_t height, Pixel colour) {
  Pool& pool = Pool::Instance();
  const EFI_IMAGE_OUTPUT image{width, height, {pool.CopyArray<Pixel>(std::vector(width * height, colour))}};
  if (!image.Image.Bitmap) return nullptr;
  EFI_IMAGE_OUTPUT* copy = pool.CopyArray(std::span(&image, 1));
  // The bitmap is a separate allocation that nothing would own if the descriptor could not be
  // allocated.
  if (!copy) gBS->FreePool(image.Image.Bitmap);
  return copy;
}

void Paint(EFI_IMAGE_OUTPUT& image, uint32_t flags, const EFI_FONT_DISPLAY_INFO& style, char16_t c,
           size_t left, size_t top) {
  // Both loops stop at the image's edges, so a glyph may lie partly or wholly beyond the right or
  // bottom one.
  for (size_t y = top; y < std::min<size_t>(top + EFI_GLYPH_HEIGHT, image.Height); ++y) {
    for (size_t x = left; x < std::min<size_t>(left + WidthOf(c), image.Width); ++x) {
      const bool ink = IsInk(c, x - left, y - top);
      if (!ink && (flags & EFI_HII_OUT_FLAG_TRANSPARENT)) continue;
      Pixel colour = ink ? style.ForegroundColor : style.BackgroundColor;
      if (flags & EFI_HII_DIRECT_TO_SCREEN) {
        // The flag decides how `Image` is read: as a screen here, as a pixel array below.
        image.Image.Screen->Blt(image.Image.Screen, &colour, EfiBltVideoFill, 0, 0, x, y, 1, 1, 0);
      } else {
        image.Image.Bitmap[y * image.Width + x] = colour;
      }
    }
  }
}

// A row that is full wraps at the character, not at the word. `EndIndex` is the row's last character.
std::vector<EFI_HII_ROW_INFO> LayOut(std::u16string_view text, uint32_t flags, size_t width) {
  std::vector<EFI_HII_ROW_INFO> rows;
  bool starts_row = true;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((text[i] == u'\r' || text[i] == u'\n') && !(flags & EFI_HII_IGNORE_LINE_BREAK)) {
      // Only marks that a row is due. "\r\n" therefore breaks once, and blank lines produce no
      // row.
      starts_row = true;
      continue;
    }
    // In a width of 20, "ABC" fits two characters of 8; the third would need 24, so it wraps or is
    // left out. The first character of a row is never too wide, so even a width of 4 gets one
    // character per row when wrapping.
    const bool full = !starts_row && rows.back().LineWidth + WidthOf(text[i]) > width;
    if (full && !(flags & EFI_HII_OUT_FLAG_WRAP)) continue;
    if (starts_row || full) rows.push_back({.StartIndex = i, .LineHeight = EFI_GLYPH_HEIGHT});
    starts_row = false;
    rows.back().EndIndex = i;
    rows.back().LineWidth += WidthOf(text[i]);
  }
  return rows;
}

}  // namespace

HiiFont::HiiFont() : EFI_HII_FONT_PROTOCOL{} {
  StringToImage = kMethod<&HiiFont::Draw>;
  GetGlyph = kMethod<&HiiFont::Glyph>;
  Handles::Instance().Add<EFI_HII_FONT_PROTOCOL>(this);
}

EFI_STATUS HiiFont::Draw(uint32_t flags, const char16_t* text, const EFI_FONT_DISPLAY_INFO* style,
                         EFI_IMAGE_OUTPUT** image, size_t x, size_t y, EFI_HII_ROW_INFO** rows,
                         size_t* row_count, size_t*) {
  constexpr uint32_t kNeedAnImage = EFI_HII_DIRECT_TO_SCREEN | EFI_HII_OUT_FLAG_CLIP;
  if (!text || !image || (!*image && (flags & kNeedAnImage))) return EFI_INVALID_PARAMETER;
  if (!style) style = &kSystemStyle;
  if (!*image) *image = NewImage(kDefaultImageWidth, kDefaultImageHeight, style->BackgroundColor);
  if (!*image) return EFI_OUT_OF_RESOURCES;
  // Keeps the subtraction below from wrapping round. `y` needs no such check, as Paint clips it.
  if (x >= (*image)->Width) return EFI_INVALID_PARAMETER;
  drawn.push_back(text);

  const std::vector<EFI_HII_ROW_INFO> layout = LayOut(text, flags, (*image)->Width - x);
  for (const EFI_HII_ROW_INFO& row : layout) {
    // `EndIndex` is inclusive, hence `<=`.
    for (size_t i = row.StartIndex, left = x; i <= row.EndIndex; left += WidthOf(text[i++])) {
      Paint(**image, flags, *style, text[i], left, y);
    }
    y += row.LineHeight;
  }
  if (row_count) *row_count = layout.size();
  if (rows) *rows = layout.empty() ? nullptr : Pool::Instance().CopyArray(std::span(layout));
  // Text without rows yields a null table and still succeeds; null is an error only when there
  // were rows to copy.
  return rows && !*rows && !layout.empty() ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS HiiFont::Glyph(char16_t character, const EFI_FONT_DISPLAY_INFO* style, EFI_IMAGE_OUTPUT** image,
                          size_t* baseline) {
  // Unlike Draw, this accepts no existing image.
  if (!image || *image) return EFI_INVALID_PARAMETER;
  const bool known = missing.find(character) == std::u16string::npos;
  // Replaced before the image is sized: a missing East Asian character gives a narrow image, as
  // U+FFFD lies outside the wide range. The caller gets that image along with the warning.
  if (!known) character = kReplacement;
  *image = NewImage(WidthOf(character), EFI_GLYPH_HEIGHT, {});
  if (!*image) return EFI_OUT_OF_RESOURCES;
  Paint(**image, 0, style ? *style : kSystemStyle, character, 0, 0);
  if (baseline) *baseline = 0;
  return known ? EFI_SUCCESS : EFI_WARN_UNKNOWN_GLYPH;
}

}  // namespace fake
