#include "engine/textscreen/post_boxes.h"

#include <algorithm>
#include <memory>
#include <new>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/driver_instance.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/message_box.h"
#include "engine/textscreen/text_screen.h"
#include "strings/text_screen.h"

namespace engine {
namespace {

constexpr uint16_t kMaxCallerButtons = 4;
constexpr uint32_t kClearScreenFirst = 0x1000;

// Null when memory is short.
std::unique_ptr<MESSAGE_BOX> NewMessageBox(MESSAGE_BOX::Contents contents) {
  return std::unique_ptr<MESSAGE_BOX>(new (std::nothrow) MESSAGE_BOX(std::move(contents)));
}

EFI_STATUS CheckRequest(const MessageBoxRequest& request) {
  const bool caller_buttons = ButtonsOf(BoxKind{request.kind}) == BoxKind::kCallerButtons;
  if (!gST->ConIn) return EFI_NOT_READY;
  if (!request.title || !request.message) return EFI_INVALID_PARAMETER;
  if ((caller_buttons || request.button_count != 0) && !request.buttons) return EFI_INVALID_PARAMETER;
  if (request.hot_key_count != 0 && !request.hot_keys) return EFI_INVALID_PARAMETER;
  if (caller_buttons && request.button_count > kMaxCallerButtons) return EFI_UNSUPPORTED;
  return EFI_SUCCESS;
}

MESSAGE_BOX::Contents ContentsOf(const MessageBoxRequest& request) {
  MESSAGE_BOX::Contents contents = {.title = request.title,
                                    .message = request.message,
                                    .kind = BoxKind{request.kind},
                                    .colour_scheme = static_cast<uint8_t>(request.scheme)};
  if (request.legend) contents.legend = request.legend;
  for (const EFI_STRING_ID label :
       std::span(request.buttons, std::min(request.button_count, kMaxCallerButtons))) {
    contents.buttons.push_back(OwnString(label));
  }
  return contents;
}

EFI_STATUS OpenProgressBox(const char16_t* title, const char16_t* message, const char16_t* legend,
                           void*& handle) {
  auto box = NewMessageBox({.title = title ? title : OwnString(STR_PROGRESS_BOX_TITLE),
                            .message = message ? message : OwnString(STR_PROGRESS_BOX_MESSAGE),
                            .kind = BoxKind::kProgress});
  if (!box) return EFI_UNSUPPORTED;
  if (legend) box->SetLegend(legend);
  box->Draw();
  handle = box.release();
  return EFI_SUCCESS;
}

void UpdateProgressBox(MESSAGE_BOX& box, const char16_t* message, size_t percent, POST_HOT_KEY* key) {
  box.SetPercent(percent);
  if (message) box.SetMessage(message);
  box.Draw();

  KEY_RECORD pressed;
  if (!EFI_ERROR(WaitForKeyOrTimeout(pressed)) && key) {
    *key = {pressed.Key.ScanCode, pressed.Key.UnicodeChar, pressed.KeyState.KeyShiftState};
  }
}

// The box puts back the screen from beneath it, and the windows opened after it are drawn again.
void CloseTimedBox(const MESSAGE_BOX* box) {
  std::erase_if(TextScreen::Current().timed_boxes,
                [box](const TimedBox& open) { return open.box.get() == box; });
}

}  // namespace

EFI_STATUS ShowTextMessageBox(std::u16string_view title, std::u16string_view message, BoxKind kind,
                              uint8_t* selection) {
  const auto box =
      NewMessageBox({.title = std::u16string(title), .message = std::u16string(message), .kind = kind});
  if (!box) return EFI_OUT_OF_RESOURCES;
  const uint8_t answer = *box->Run();
  if (selection) *selection = answer;
  return EFI_SUCCESS;
}

EFI_STATUS RunTextMessageBox(const MessageBoxRequest& request, uint8_t* selection, POST_HOT_KEY* key) {
  if (const EFI_STATUS status = CheckRequest(request); EFI_ERROR(status)) return status;
  const auto box = NewMessageBox(ContentsOf(request));
  if (!box) return EFI_OUT_OF_RESOURCES;
  if (request.scheme & kClearScreenFirst) ClearScreen();

  const std::span hot_keys(request.hot_keys, request.hot_key_count);
  const auto answer = box->Run([&](const ACTION_INPUT& input) {
    for (const POST_HOT_KEY& hot_key : hot_keys) {
      if (!input.Matches(hot_key)) continue;
      if (key) *key = hot_key;
      return true;
    }
    return hot_keys.empty() && !box->has_buttons();
  });
  if (answer && selection) *selection = *answer;
  return EFI_SUCCESS;
}

EFI_STATUS ShowTextProgressBox(uint8_t action, const char16_t* title, const char16_t* message,
                               const char16_t* legend, size_t percent, void** handle, POST_HOT_KEY* key) {
  switch (action) {
    case POST_MANAGER_PROTOCOL::kProgressOpen:
      return handle ? OpenProgressBox(title, message, legend, *handle) : EFI_INVALID_PARAMETER;
    case POST_MANAGER_PROTOCOL::kProgressUpdate:
      if (!handle || !*handle) return EFI_UNSUPPORTED;
      UpdateProgressBox(*static_cast<MESSAGE_BOX*>(*handle), message, percent, key);
      break;
    case POST_MANAGER_PROTOCOL::kProgressClose:
      if (handle) delete static_cast<MESSAGE_BOX*>(std::exchange(*handle, nullptr));
      break;
  }
  return EFI_SUCCESS;
}

EFI_STATUS ShowTextBox(std::u16string_view title, std::u16string_view message, uint32_t timeout_seconds,
                       EFI_EVENT* event) {
  const uefi::RaisedTpl no_timers(std::max<EFI_TPL>(uefi::CurrentTpl(), TPL_CALLBACK));
  auto box = NewMessageBox({.title = std::u16string(title), .message = std::u16string(message)});
  if (!box) return EFI_OUT_OF_RESOURCES;
  box->Draw();
  if (timeout_seconds == 0) {
    box->ForgetBackground();
    return EFI_SUCCESS;
  }

  uefi::Event timer = uefi::Event::Timer([closing = box.get()] { CloseTimedBox(closing); });
  if (!timer) return EFI_OUT_OF_RESOURCES;
  if (const EFI_STATUS status = timer.StartOnce(uefi::Seconds(timeout_seconds)); EFI_ERROR(status))
    return status;
  if (event) *event = timer.get();
  TextScreen::Current().timed_boxes.push_back({std::move(box), std::move(timer)});
  return EFI_SUCCESS;
}

}  // namespace engine
