// The arrival of the consoles, which brings up the POST screen, the passwords and the hot keys.
#pragma once

#include <array>

#include "uefi/base.h"
#include "uefi/event.h"

namespace post {

// One protocol that is watched for.
struct CONSOLE_NOTIFY_RECORD {
  EFI_GUID protocol;
  // The console splitter's own instance has no device path, and no device behind it yet.
  bool needs_device_path = false;
  uefi::Event event{};
  void* interface = nullptr;
  bool present = false;
};

// The consoles that POST waits for, and the hot-key timer that their arrival starts.
struct ConsoleWatch {
  CONSOLE_NOTIFY_RECORD graphics;
  CONSOLE_NOTIFY_RECORD console_control;
  CONSOLE_NOTIFY_RECORD text_input;
  CONSOLE_NOTIFY_RECORD text_output;
  CONSOLE_NOTIFY_RECORD pointer;
  uefi::Event graphics_changed;
  uefi::Event hot_key_timer;
  bool post_input_started = false;

  ConsoleWatch();
  std::array<CONSOLE_NOTIFY_RECORD*, 5> Records() {
    return {&graphics, &console_control, &text_input, &text_output, &pointer};
  }
};

// The driver starts before the consoles exist, so it watches for them.
EFI_STATUS RegisterConsoleNotifications();
void CloseConsoleNotifications();

// Brings the POST screen's graphics output up to date.
void FindGraphicsOutput();

}  // namespace post
