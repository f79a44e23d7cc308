// The text-mode message, progress and text boxes behind the POST manager's services. Arguments that
// come straight from another driver are checked here.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/textscreen/box_kind.h"
#include "uefi/base.h"
#include "uefi/platform/post_manager.h"

namespace engine {

// Shows a box and waits for a button, whose index goes to `selection` if that is given.
EFI_STATUS ShowTextMessageBox(std::u16string_view title, std::u16string_view message, BoxKind kind,
                              uint8_t* selection = nullptr);

// The arguments of ShowPostMessageBoxEx, in its order.
struct MessageBoxRequest {
  const char16_t* title = nullptr;
  const char16_t* message = nullptr;
  const char16_t* legend = nullptr;
  uint32_t scheme = 0;  // the colour scheme in the low byte; bit 12 clears the screen first
  uint8_t kind = 0;
  const EFI_STRING_ID* buttons = nullptr;
  uint16_t button_count = 0;
  const POST_HOT_KEY* hot_keys = nullptr;
  uint16_t hot_key_count = 0;
};

// Waits for a button (written to `selection`) or for one of the hot keys (written to `key`). A box with
// neither buttons nor hot keys ends with any key.
EFI_STATUS RunTextMessageBox(const MessageBoxRequest& request, uint8_t* selection, POST_HOT_KEY* key);

// Opens, updates or closes the progress box in `*handle`. An update reports a key pressed meanwhile.
EFI_STATUS ShowTextProgressBox(uint8_t action, const char16_t* title, const char16_t* message,
                               const char16_t* legend, size_t percent, void** handle, POST_HOT_KEY* key);

// Draws a box without buttons and returns. After a timeout other than 0 the box closes itself, along
// with the timer event that `event` receives if it is given.
EFI_STATUS ShowTextBox(std::u16string_view title, std::u16string_view message, uint32_t timeout_seconds,
                       EFI_EVENT* event = nullptr);

}  // namespace engine
