// The Simple Text Output protocol and its colours.
#pragma once

#include "uefi/base.h"

constexpr uint8_t EFI_BLACK = 0x0;
constexpr uint8_t EFI_BLUE = 0x1;
constexpr uint8_t EFI_GREEN = 0x2;
constexpr uint8_t EFI_CYAN = 0x3;
constexpr uint8_t EFI_RED = 0x4;
constexpr uint8_t EFI_MAGENTA = 0x5;
constexpr uint8_t EFI_BROWN = 0x6;
constexpr uint8_t EFI_LIGHTGRAY = 0x7;
constexpr uint8_t EFI_DARKGRAY = 0x8;
constexpr uint8_t EFI_LIGHTBLUE = 0x9;
constexpr uint8_t EFI_LIGHTGREEN = 0xA;
constexpr uint8_t EFI_LIGHTCYAN = 0xB;
constexpr uint8_t EFI_LIGHTRED = 0xC;
constexpr uint8_t EFI_LIGHTMAGENTA = 0xD;
constexpr uint8_t EFI_YELLOW = 0xE;
constexpr uint8_t EFI_WHITE = 0xF;

constexpr uint8_t EFI_TEXT_ATTR(uint8_t foreground, uint8_t background) {
  return foreground | background << 4;
}

struct SIMPLE_TEXT_OUTPUT_MODE {
  int32_t MaxMode;
  int32_t Mode;
  int32_t Attribute;
  int32_t CursorColumn;
  int32_t CursorRow;
  BOOLEAN CursorVisible;
};

struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "387477C2-69C7-11D2-8E39-00A0C969723B"_guid;
  using Self = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;

  EFI_STATUS(EFIAPI* Reset)(Self*, BOOLEAN extended_verification);
  EFI_STATUS(EFIAPI* OutputString)(Self*, const char16_t* text);
  EFI_STATUS(EFIAPI* TestString)(Self*, const char16_t* text);
  EFI_STATUS(EFIAPI* QueryMode)(Self*, size_t mode, size_t* columns, size_t* rows);
  EFI_STATUS(EFIAPI* SetMode)(Self*, size_t mode);
  EFI_STATUS(EFIAPI* SetAttribute)(Self*, size_t attribute);
  EFI_STATUS(EFIAPI* ClearScreen)(Self*);
  EFI_STATUS(EFIAPI* SetCursorPosition)(Self*, size_t column, size_t row);
  EFI_STATUS(EFIAPI* EnableCursor)(Self*, BOOLEAN visible);
  SIMPLE_TEXT_OUTPUT_MODE* Mode;
};
static_assert(sizeof(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL) == 80);
