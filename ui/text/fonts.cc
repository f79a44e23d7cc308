/*
 * Keeps the typefaces in one list, each with the bytes that it reads, and makes text paints from
 * them. LoadGuiFonts has to run first, or the paints get no typeface from the list. FreeGuiFonts
 * takes the bytes away, so paints made earlier must not be used after it.
 */
#include "ui/text/fonts.h"

#include <vector>

#include "SkGraphics.h"
#include "SkPaint.h"
#include "SkStream.h"
#include "SkTypeface.h"
#include "uefi/firmware_volume.h"

namespace ui {
namespace {

struct GuiFontEntry {
  EFI_GUID file;
  uefi::Buffer data;  // The typeface reads from it.
  // Declared after the bytes, so that it is destroyed before them.
  sk_sp<SkTypeface> typeface;
};

std::vector<GuiFontEntry>& LoadedFonts() {
  static auto& fonts = *new std::vector<GuiFontEntry>;
  return fonts;
}

// An empty `file` matches no entry and so gets the first font.
SkTypeface* FindTypeface(const std::optional<EFI_GUID>& file) {
  const auto& fonts = LoadedFonts();
  for (const GuiFontEntry& font : fonts) {
    if (font.file == file) return font.typeface.get();
  }
  return fonts.empty() ? nullptr : fonts.front().typeface.get();
}

}  // namespace

void LoadGuiFonts() {
  for (const EFI_GUID& file : kGuiFontFiles) {
    auto data = uefi::FindSection(file, EFI_SECTION_RAW);
    if (!data || data->empty()) continue;
    // The stream does not copy the bytes, so the buffer has to go into the entry with the
    // typeface.
    sk_sp<SkTypeface> typeface(SkTypeface::CreateFromStream(new SkMemoryStream(data->data(), data->size())));
    if (typeface) LoadedFonts().push_back({file, std::move(*data), std::move(typeface)});
  }
}

void FreeGuiFonts() {
  SkGraphics::PurgeFontCache();  // First: its entries keep the typefaces open.
  LoadedFonts().clear();
}

SkPaint MakeTextPaint(const std::optional<EFI_GUID>& font, int size) {
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setTextEncoding(SkPaint::kUTF32_TextEncoding);
  paint.setTypeface(FindTypeface(font));
  // Otherwise Skia's default size stays.
  if (size > 0) paint.setTextSize(SkIntToScalar(size));
  return paint;
}

}  // namespace ui
