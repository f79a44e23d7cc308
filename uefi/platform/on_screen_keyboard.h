// The board's on-screen keyboard. It draws itself through the graphics output that it is given, reads the
// pointer that it is given, and delivers its keys as ordinary key input.
#pragma once

#include "uefi/base.h"

struct EFI_GRAPHICS_OUTPUT_PROTOCOL;
struct GUI_MOUSE_PROTOCOL;

struct ON_SCREEN_KEYBOARD_PROTOCOL {
  static constexpr EFI_GUID kGuid = "96FD60F3-0BC8-4A11-84F1-2EB1CB5BA5A3"_guid;
  using This = ON_SCREEN_KEYBOARD_PROTOCOL*;

  enum Mode : uint32_t { kOff = 0, kDigits = 1, kText = 3 };

  EFI_STATUS(EFIAPI* KeyboardInitialize)(This);
  void* Reserved1[2];
  EFI_STATUS(EFIAPI* KeyboardShow)(This);
  EFI_STATUS(EFIAPI* KeyboardHide)(This);
  void* Reserved2[2];
  EFI_STATUS(EFIAPI* KeyboardSetMode)(This, Mode mode);
  EFI_STATUS(EFIAPI* KeyboardGetSize)(This, uint32_t* width, uint32_t* height);
  // Of the top left corner on the screen. `reserved` is 0.
  EFI_STATUS(EFIAPI* KeyboardSetPosition)(This, uint32_t reserved, uint32_t x, uint32_t y);
  EFI_STATUS(EFIAPI* KeyboardGetPosition)(This, uint32_t reserved, uint32_t* x, uint32_t* y);
  EFI_STATUS(EFIAPI* KeyboardSetPointer)(This, GUI_MOUSE_PROTOCOL* pointer);
  BOOLEAN Visible;
  EFI_STATUS(EFIAPI* KeyboardClose)(This);
  EFI_STATUS(EFIAPI* KeyboardSetGraphicsOutput)(This, EFI_GRAPHICS_OUTPUT_PROTOCOL* output, BOOLEAN enable);
  void* Reserved3;
  // Fills the caller's buffer with width x height 32-bit pixels.
  EFI_STATUS(EFIAPI* KeyboardGetPixels)(This, void** pixels);
};
static_assert(offsetof(ON_SCREEN_KEYBOARD_PROTOCOL, KeyboardGetSize) == 0x40);
static_assert(offsetof(ON_SCREEN_KEYBOARD_PROTOCOL, Visible) == 0x60);
static_assert(offsetof(ON_SCREEN_KEYBOARD_PROTOCOL, KeyboardGetPixels) == 0x80);
