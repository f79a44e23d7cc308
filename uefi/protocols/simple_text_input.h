// The Simple Text Input protocol and its keys.
#pragma once

#include "uefi/base.h"

struct EFI_INPUT_KEY {
  uint16_t ScanCode;
  char16_t UnicodeChar;
};

constexpr char16_t CHAR_BACKSPACE = 0x08;
constexpr char16_t CHAR_TAB = 0x09;
constexpr char16_t CHAR_LINEFEED = 0x0A;
constexpr char16_t CHAR_CARRIAGE_RETURN = 0x0D;

constexpr uint16_t SCAN_NULL = 0x00;
constexpr uint16_t SCAN_UP = 0x01;
constexpr uint16_t SCAN_DOWN = 0x02;
constexpr uint16_t SCAN_RIGHT = 0x03;
constexpr uint16_t SCAN_LEFT = 0x04;
constexpr uint16_t SCAN_HOME = 0x05;
constexpr uint16_t SCAN_END = 0x06;
constexpr uint16_t SCAN_INSERT = 0x07;
constexpr uint16_t SCAN_DELETE = 0x08;
constexpr uint16_t SCAN_PAGE_UP = 0x09;
constexpr uint16_t SCAN_PAGE_DOWN = 0x0A;
constexpr uint16_t SCAN_F1 = 0x0B;
constexpr uint16_t SCAN_F2 = 0x0C;
constexpr uint16_t SCAN_F3 = 0x0D;
constexpr uint16_t SCAN_F4 = 0x0E;
constexpr uint16_t SCAN_F5 = 0x0F;
constexpr uint16_t SCAN_F6 = 0x10;
constexpr uint16_t SCAN_F7 = 0x11;
constexpr uint16_t SCAN_F8 = 0x12;
constexpr uint16_t SCAN_F9 = 0x13;
constexpr uint16_t SCAN_F10 = 0x14;
constexpr uint16_t SCAN_F11 = 0x15;
constexpr uint16_t SCAN_F12 = 0x16;
constexpr uint16_t SCAN_ESC = 0x17;

struct EFI_SIMPLE_TEXT_INPUT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "387477C1-69C7-11D2-8E39-00A0C969723B"_guid;

  EFI_STATUS(EFIAPI* Reset)(EFI_SIMPLE_TEXT_INPUT_PROTOCOL*, BOOLEAN extended_verification);
  EFI_STATUS(EFIAPI* ReadKeyStroke)(EFI_SIMPLE_TEXT_INPUT_PROTOCOL*, EFI_INPUT_KEY*);
  EFI_EVENT WaitForKey;
};
static_assert(sizeof(EFI_SIMPLE_TEXT_INPUT_PROTOCOL) == 24);
