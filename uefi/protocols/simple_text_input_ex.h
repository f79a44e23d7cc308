// The Simple Text Input Ex protocol: keys with their shift and toggle state.
#pragma once

#include "uefi/protocols/simple_text_input.h"

constexpr uint32_t EFI_SHIFT_STATE_VALID = 0x80000000;
constexpr uint32_t EFI_RIGHT_SHIFT_PRESSED = 0x001;
constexpr uint32_t EFI_LEFT_SHIFT_PRESSED = 0x002;
constexpr uint32_t EFI_RIGHT_CONTROL_PRESSED = 0x004;
constexpr uint32_t EFI_LEFT_CONTROL_PRESSED = 0x008;
constexpr uint32_t EFI_RIGHT_ALT_PRESSED = 0x010;
constexpr uint32_t EFI_LEFT_ALT_PRESSED = 0x020;
constexpr uint32_t EFI_RIGHT_LOGO_PRESSED = 0x040;
constexpr uint32_t EFI_LEFT_LOGO_PRESSED = 0x080;
constexpr uint32_t EFI_MENU_KEY_PRESSED = 0x100;
constexpr uint32_t EFI_SYS_REQ_PRESSED = 0x200;

constexpr uint8_t EFI_TOGGLE_STATE_VALID = 0x80;
constexpr uint8_t EFI_KEY_STATE_EXPOSED = 0x40;
constexpr uint8_t EFI_SCROLL_LOCK_ACTIVE = 0x01;
constexpr uint8_t EFI_NUM_LOCK_ACTIVE = 0x02;
constexpr uint8_t EFI_CAPS_LOCK_ACTIVE = 0x04;

struct EFI_KEY_STATE {
  uint32_t KeyShiftState;
  uint8_t KeyToggleState;
};

struct EFI_KEY_DATA {
  EFI_INPUT_KEY Key;
  EFI_KEY_STATE KeyState;
};
static_assert(sizeof(EFI_KEY_DATA) == 12);

using EFI_KEY_NOTIFY_FUNCTION = EFI_STATUS(EFIAPI*)(EFI_KEY_DATA*);

struct EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL {
  static constexpr EFI_GUID kGuid = "DD9E7534-7762-4698-8C14-F58517A625AA"_guid;
  using Self = EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL;

  EFI_STATUS(EFIAPI* Reset)(Self*, BOOLEAN extended_verification);
  EFI_STATUS(EFIAPI* ReadKeyStrokeEx)(Self*, EFI_KEY_DATA*);
  EFI_EVENT WaitForKeyEx;
  EFI_STATUS(EFIAPI* SetState)(Self*, const uint8_t* toggle_state);
  EFI_STATUS(EFIAPI* RegisterKeyNotify)
  (Self*, const EFI_KEY_DATA*, EFI_KEY_NOTIFY_FUNCTION, void** notify_handle);
  EFI_STATUS(EFIAPI* UnregisterKeyNotify)(Self*, void* notify_handle);
};
static_assert(sizeof(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL) == 48);
