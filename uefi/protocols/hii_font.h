// The HII Font protocol: the system font's glyphs, and text drawn in it.
#pragma once

#include "uefi/protocols/graphics_output.h"

constexpr size_t EFI_GLYPH_WIDTH = 8;
constexpr size_t EFI_GLYPH_HEIGHT = 19;

constexpr uint32_t EFI_HII_OUT_FLAG_CLIP = 0x01;
constexpr uint32_t EFI_HII_OUT_FLAG_WRAP = 0x02;
constexpr uint32_t EFI_HII_OUT_FLAG_CLIP_CLEAN_Y = 0x04;
constexpr uint32_t EFI_HII_OUT_FLAG_CLIP_CLEAN_X = 0x08;
constexpr uint32_t EFI_HII_OUT_FLAG_TRANSPARENT = 0x10;
constexpr uint32_t EFI_HII_IGNORE_IF_NO_GLYPH = 0x20;
constexpr uint32_t EFI_HII_IGNORE_LINE_BREAK = 0x40;
constexpr uint32_t EFI_HII_DIRECT_TO_SCREEN = 0x80;

constexpr uint32_t EFI_FONT_INFO_SYS_FONT = 0x01;
constexpr uint32_t EFI_FONT_INFO_SYS_SIZE = 0x02;
constexpr uint32_t EFI_FONT_INFO_SYS_STYLE = 0x04;

struct EFI_FONT_INFO {
  uint32_t FontStyle;
  uint16_t FontSize;
  char16_t FontName[1];
};

struct EFI_FONT_DISPLAY_INFO {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL ForegroundColor;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL BackgroundColor;
  uint32_t FontInfoMask;
  EFI_FONT_INFO FontInfo;
};
static_assert(sizeof(EFI_FONT_DISPLAY_INFO) == 20);

struct EFI_IMAGE_OUTPUT {
  uint16_t Width;
  uint16_t Height;
  union {
    EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Bitmap;
    EFI_GRAPHICS_OUTPUT_PROTOCOL* Screen;
  } Image;
};
static_assert(sizeof(EFI_IMAGE_OUTPUT) == 16);

struct EFI_HII_ROW_INFO {
  size_t StartIndex;
  size_t EndIndex;
  size_t LineHeight;
  size_t LineWidth;
  size_t BaselineOffset;
};

struct EFI_HII_FONT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "E9CA4775-8657-47FC-97E7-7ED65A084324"_guid;
  using Self = EFI_HII_FONT_PROTOCOL;

  EFI_STATUS(EFIAPI* StringToImage)
  (Self*, uint32_t flags, const char16_t* text, const EFI_FONT_DISPLAY_INFO*, EFI_IMAGE_OUTPUT**, size_t x,
   size_t y, EFI_HII_ROW_INFO** rows, size_t* row_count, size_t* column_offsets);
  void* StringIdToImage;
  // The caller frees both the image and its bitmap.
  EFI_STATUS(EFIAPI* GetGlyph)
  (Self*, char16_t character, const EFI_FONT_DISPLAY_INFO*, EFI_IMAGE_OUTPUT**, size_t* baseline);
  void* GetFontInfo;
};
static_assert(sizeof(EFI_HII_FONT_PROTOCOL) == 32);
