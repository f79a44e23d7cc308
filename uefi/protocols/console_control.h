// The Console Control protocol, which switches the console between text and graphics.
#pragma once

#include "uefi/base.h"

enum EFI_CONSOLE_CONTROL_SCREEN_MODE : uint32_t {
  EfiConsoleControlScreenText,
  EfiConsoleControlScreenGraphics
};

struct EFI_CONSOLE_CONTROL_PROTOCOL {
  static constexpr EFI_GUID kGuid = "F42F7782-012E-4C12-9956-49F94304F721"_guid;
  using Self = EFI_CONSOLE_CONTROL_PROTOCOL;

  EFI_STATUS(EFIAPI* GetMode)
  (Self*, EFI_CONSOLE_CONTROL_SCREEN_MODE*, BOOLEAN* graphics_exists, BOOLEAN* input_locked);
  EFI_STATUS(EFIAPI* SetMode)(Self*, EFI_CONSOLE_CONTROL_SCREEN_MODE);
  EFI_STATUS(EFIAPI* LockStdIn)(Self*, const char16_t* password);
};
static_assert(sizeof(EFI_CONSOLE_CONTROL_PROTOCOL) == 24);
