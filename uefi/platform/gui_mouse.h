// The board's pointer service. The graphical setup does not start without it.
#pragma once

#include "uefi/base.h"

// One code at a time. Any other value means that no button is held.
enum GUI_MOUSE_BUTTON : uint32_t {
  GuiMouseNoButton = 0,
  GuiMouseSecondary = 1,
  GuiMouseTertiary = 4,
  GuiMousePrimary = 6,
  GuiMouseWheelUp = 7,
  GuiMouseWheelDown = 10,
};

enum GUI_MOUSE_MODE : uint32_t { GuiMouseStopped = 0, GuiMousePolled = 2 };

constexpr uint32_t GUI_MOUSE_NORMAL_SPEED = 3;

struct GUI_MOUSE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "C7A7030C-C3D8-45EE-BED9-5D9E76762953"_guid;
  using Self = GUI_MOUSE_PROTOCOL;

  // Whether a pointing device is attached.
  BOOLEAN Present;
  // Takes the next sample, which the two getters then report.
  EFI_STATUS(EFIAPI* Poll)(Self*);
  EFI_STATUS(EFIAPI* SetRange)(Self*, uint32_t left, uint32_t top, uint32_t width, uint32_t height);
  EFI_STATUS(EFIAPI* Resume)(Self*);
  EFI_STATUS(EFIAPI* Pause)(Self*);
  void* Reserved1;
  EFI_STATUS(EFIAPI* GetPosition)(Self*, uint32_t* x, uint32_t* y, uint32_t* z);
  void* Reserved2;
  // Takes hold of the device; the speed matters only to a device that reports relative moves.
  EFI_STATUS(EFIAPI* Acquire)(Self*, uint32_t speed);
  EFI_STATUS(EFIAPI* GetButtonCode)(Self*, GUI_MOUSE_BUTTON*);
  void* Reserved3[2];
  // Lets go of the device, so that a boot loader can have it.
  EFI_STATUS(EFIAPI* Release)(Self*);
  void* Reserved4[3];
  EFI_STATUS(EFIAPI* SetMode)(Self*, GUI_MOUSE_MODE);
  void* Reserved5[2];
  // Whether the user is moving the pointer, so that slow work should wait.
  BOOLEAN(EFIAPI* IsActive)(Self*);
  // Called at the end of each pass of the main loop, with an opaque token of the caller.
  EFI_STATUS(EFIAPI* EndPass)(const void* caller);
};
static_assert(offsetof(GUI_MOUSE_PROTOCOL, Poll) == 0x08);
static_assert(offsetof(GUI_MOUSE_PROTOCOL, GetPosition) == 0x30);
static_assert(offsetof(GUI_MOUSE_PROTOCOL, Acquire) == 0x40);
static_assert(offsetof(GUI_MOUSE_PROTOCOL, Release) == 0x60);
static_assert(offsetof(GUI_MOUSE_PROTOCOL, SetMode) == 0x80);
static_assert(offsetof(GUI_MOUSE_PROTOCOL, IsActive) == 0x98);
static_assert(offsetof(GUI_MOUSE_PROTOCOL, EndPass) == 0xA0);
