// What the screen shows around a launch.
#pragma once

#include <array>

#include "uefi/event.h"

namespace post {

// Goes back to the resolution of the logo, for which the boot graphics table was made.
void RestorePostScreenResolution();

// The legacy BIOS needs a text screen.
void LeaveGraphicsScreen();

// Clears what a failed image left behind, and puts further messages on the last row.
void ClearScreenAfterFailure();

// Each shows the box only when `status` means that the legacy device, or the image, was refused.
void ShowSecureBootViolation(EFI_STATUS status);
void ShowSecureBootViolationEx(EFI_STATUS status);

// While one of these exists, a shell that starts gets a clean screen and a cursor.
class ShellWatch {
 public:
  ShellWatch();
  ShellWatch(const ShellWatch&) = delete;
  ShellWatch& operator=(const ShellWatch&) = delete;

 private:
  void OnShellProtocolNotify();

  std::array<uefi::Event, 2> events_;
};

}  // namespace post
