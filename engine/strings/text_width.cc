#include "engine/strings/text_width.h"

#include <algorithm>

#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "engine/strings/hii_strings.h"
#include "uefi/pool.h"
#include "uefi/protocols/hii_font.h"

namespace engine {
namespace {

constexpr size_t kCharacterCount = 0x10000;

struct Glyph {
  uint8_t width;
  bool known;  // An unknown character gets a substitute.
};

std::optional<Glyph> FindGlyph(char16_t character) {
  if (!Handles().hii_font) return std::nullopt;
  EFI_IMAGE_OUTPUT* image = nullptr;
  const EFI_STATUS status =
      Handles().hii_font->GetGlyph(Handles().hii_font, character, nullptr, &image, nullptr);
  if (EFI_ERROR(status)) return std::nullopt;
  const uefi::PoolPtr<EFI_IMAGE_OUTPUT> image_owner(image);
  const uefi::PoolPtr<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> bitmap_owner(image ? image->Image.Bitmap : nullptr);
  return Glyph{static_cast<uint8_t>(image ? image->Width : 0), status != EFI_WARN_UNKNOWN_GLYPH};
}

std::optional<uint8_t> MeasureGlyph(char16_t character) {
  auto glyph = FindGlyph(character);
  if (glyph && !glyph->known) glyph = FindGlyph(u' ');
  return glyph ? std::optional(glyph->width) : std::nullopt;
}

}  // namespace

size_t GetTextColumns(std::u16string_view text) {
  auto& glyph_widths = EngineState::Current().strings.glyph_widths;
  glyph_widths.resize(kCharacterCount);
  size_t pixels = 0;
  for (const char16_t character : text) {
    if (glyph_widths[character] == 0) {
      const auto width = MeasureGlyph(character);
      if (!width) return 0;
      glyph_widths[character] = *width;
    }
    pixels += glyph_widths[character];
  }
  return pixels / EFI_GLYPH_WIDTH;
}

size_t GetStringColumns(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
  return GetTextColumns(GetHiiString(handle, id).value_or(u""));
}

size_t GetTextBlockColumns(EFI_HII_HANDLE handle, EFI_STRING_ID id) {
  constexpr std::u16string_view kLineEnd = u"\r\n";
  const std::u16string text = GetHiiString(handle, id).value_or(u"");
  size_t widest = 0;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find(kLineEnd, start), text.size());
    widest = std::max(widest, GetTextColumns(std::u16string_view(text).substr(start, end - start)));
    start = end + kLineEnd.size();
  }
  return widest;
}

bool SystemFontCanDraw(std::u16string_view text) {
  return std::all_of(text.begin(), text.end(), [](char16_t character) {
    return character <= u'~' || FindGlyph(character).value_or(Glyph{}).known;
  });
}

void FreeGlyphWidthCache() { EngineState::Current().strings.glyph_widths = std::vector<uint8_t>(); }

}  // namespace engine
