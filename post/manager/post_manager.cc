#include "post/manager/post_manager.h"

#include <algorithm>
#include <bit>

#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/images/post_screen.h"
#include "engine/images/progress_bar.h"
#include "engine/textscreen/entry_form.h"
#include "engine/textscreen/message_area.h"
#include "engine/textscreen/post_boxes.h"
#include "engine/textscreen/post_menu.h"
#include "engine/upcalls.h"
#include "post/manager/boot_flow.h"
#include "post/manager/consoles.h"
#include "post/manager/handshake.h"
#include "post/manager/logo.h"
#include "post/manager/post_pass.h"
#include "post/manager/ui_override.h"
#include "post/security/hdd_security.h"
#include "post/security/setup_passwords.h"
#include "uefi/handles.h"

namespace post {
namespace {

using engine::PostMessageArea;

std::u16string_view TextOrEmpty(const char16_t* text) { return text ? text : u""; }

EFI_STATUS WriteMessage(const char16_t* message, engine::MessageMode mode) {
  if (!PostPass::Current().messages_enabled) return EFI_UNSUPPORTED;
  if (!gST->ConOut) return EFI_NOT_READY;
  if (!message) return EFI_INVALID_PARAMETER;
  engine::WritePostMessage(message, mode);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ShowPostMessageEx(const char16_t* message, size_t mode) {
  constexpr size_t kAtCursor = 1;
  if (gST->ConOut && mode != kAtCursor) return EFI_UNSUPPORTED;
  return WriteMessage(message, engine::MessageMode::kContinuation);
}

EFI_STATUS EFIAPI ShowQuietBootText(const char16_t* text, intptr_t x, intptr_t y, uint32_t placement,
                                    uint32_t foreground, uint32_t background) {
  if (!gST->ConOut) return EFI_NOT_READY;
  return DrawTextOnLogo(std::u16string(TextOrEmpty(text)), {engine::Placement{placement}, x, y},
                        std::bit_cast<engine::Pixel>(foreground), std::bit_cast<engine::Pixel>(background));
}

EFI_STATUS EFIAPI ShowPostMessageBox(const char16_t* title, const char16_t* message, uint8_t type,
                                     uint8_t* result) {
  if (!gST->ConOut) return EFI_NOT_READY;
  if (auto* ui = ConnectPostUiOverride()) return ui->ShowPostMessageBox(title, message, type, result);

  // The text POST screen has a picture on it, which the box cannot put back by itself.
  const engine::PixelSize screen = engine::GetScreenResolution();
  std::optional<engine::PixelImage> behind;
  if (engine::State().PostState == POST_STATE::kTextScreen) {
    behind = engine::CaptureGraphicsRect({0, 0, screen.width, screen.height});
  }
  const EFI_STATUS status =
      engine::ShowTextMessageBox(TextOrEmpty(title), TextOrEmpty(message), engine::BoxKind{type}, result);
  if (behind) engine::BlitImageAtPlacement(*behind, {});
  return status;
}

EFI_STATUS EFIAPI ReturnToPostScreen() {
  if (!PostPass::Current().messages_enabled || !engine::PostScreen::Current().logo_shown)
    return EFI_UNSUPPORTED;
  FindGraphicsOutput();
  if (!engine::PostScreen::Current().graphics_output) return EFI_UNSUPPORTED;
  engine::PostScreen::Current().logo_shown = false;
  WipeLogo();
  engine::MarkScreenChanged();
  engine::FlushScreen();
  engine::DrawPostScreen();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetPostCursor(size_t column, size_t row) {
  if (std::cmp_greater_equal(column, engine::ScreenColumns()) ||
      std::cmp_greater_equal(row, engine::ScreenRows())) {
    return EFI_UNSUPPORTED;
  }
  PostMessageArea().cursor_column = static_cast<int>(column);
  PostMessageArea().cursor_row = static_cast<int>(row);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetPostCursor(size_t* column, size_t* row) {
  if (!column || !row) return EFI_INVALID_PARAMETER;
  *column = std::min(PostMessageArea().cursor_column, engine::ScreenColumns() - 1);
  *row = std::min(PostMessageArea().cursor_row, engine::ScreenRows() - 1);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI StartProgressBar(size_t x, size_t y, size_t width, size_t height, size_t steps) {
  if (auto* ui = ConnectPostUiOverride()) return ui->StartProgressBar(x, y, width, height, steps);
  if (steps == 0) return EFI_INVALID_PARAMETER;
  engine::PROGRESS_BAR& bar = engine::PostScreen::Current().progress_bar;
  bar.step = width / steps;
  bar.area = {x, y, steps * bar.step, height};
  bar.drawable = false;
  bar.started = true;
  return EFI_SUCCESS;
}

POST_STATE EFIAPI GetPostState() { return engine::State().PostState; }

EFI_STATUS EFIAPI ShowPostTextBox(const char16_t* title, const char16_t* message, uint64_t timeout_seconds,
                                  EFI_EVENT* event) {
  if (!gST->ConOut) return EFI_NOT_READY;
  if (auto* ui = ConnectPostUiOverride()) return ui->ShowPostTextBox(title, message, timeout_seconds, event);
  return engine::ShowTextBox(TextOrEmpty(title), TextOrEmpty(message),
                             std::min<uint64_t>(timeout_seconds, UINT32_MAX), event);
}

EFI_STATUS EFIAPI SetPostTextAttribute(uint8_t attribute) {
  PostMessageArea().attribute = attribute;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetPostTextAttribute(uint8_t* attribute) {
  if (!attribute) return EFI_INVALID_PARAMETER;
  *attribute = PostMessageArea().attribute;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ShowPostMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                               POST_MENU_ITEM* items, uint16_t count, uint16_t* selection) {
  if (!gST->ConOut || engine::State().PostState < POST_STATE::kHandshake) return EFI_NOT_READY;
  auto* ui = ConnectPostUiOverride();
  return ui ? ui->ShowPostMenu(strings, title, legend, items, count, selection)
            : engine::RunPostMenu(strings, title, legend, items, count, selection);
}

EFI_STATUS EFIAPI ShowPostMessageBoxEx(const char16_t* title, const char16_t* message, const char16_t* legend,
                                       uint32_t type, uint8_t kind, const EFI_STRING_ID* buttons,
                                       uint16_t button_count, const POST_HOT_KEY* hot_keys,
                                       uint16_t hot_key_count, uint8_t* selection,
                                       POST_HOT_KEY* key_pressed) {
  if (!gST->ConOut) return EFI_NOT_READY;
  if (auto* ui = ConnectPostUiOverride()) {
    return ui->ShowPostMessageBoxEx(title, message, legend, type, kind, buttons, button_count, hot_keys,
                                    hot_key_count, selection, key_pressed);
  }
  return engine::RunTextMessageBox(
      {title, message, legend, type, kind, buttons, button_count, hot_keys, hot_key_count}, selection,
      key_pressed);
}

EFI_STATUS EFIAPI ShowPostProgressBox(uint8_t action, const char16_t* title, const char16_t* message,
                                      const char16_t* legend, size_t percent, void** box,
                                      POST_HOT_KEY* key_pressed) {
  if (!gST->ConOut) return EFI_NOT_READY;
  auto* ui = ConnectPostUiOverride();
  return ui ? ui->ShowPostProgressBox(action, title, message, legend, percent, box, key_pressed)
            : engine::ShowTextProgressBox(action, title, message, legend, percent, box, key_pressed);
}

EFI_STATUS EFIAPI ShowPostSelection(EFI_HII_HANDLE strings, EFI_STRING_ID title, FORM_FIELD* fields,
                                    uint16_t count, FORM_FIELD_FILTER filter) {
  if (!gST->ConOut) return EFI_NOT_READY;
  auto* ui = ConnectPostUiOverride();
  return ui ? ui->ShowPostSelection(strings, title, fields, count, filter)
            : engine::RunSelectionPopup(strings, title, fields, count, filter);
}

EFI_STATUS EFIAPI InvalidateLogo() {
  engine::InvalidateBgrt();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetPostKeyRequest(BOOLEAN* enter_setup, uint32_t* boot_flow_id) {
  if (!enter_setup || !boot_flow_id) return EFI_INVALID_PARAMETER;
  engine::CallHook(engine::HOOK_CHECK_POST_KEYS);
  *enter_setup = engine::State().EnterSetupRequested;
  *boot_flow_id = engine::State().CurrentBootFlowId;
  return IsRequestPending() ? EFI_SUCCESS : EFI_NOT_READY;
}

EFI_STATUS EFIAPI StopPostKeyPolling() {
  engine::StopPostHotKeyTimer();
  return EFI_SUCCESS;
}

void EFIAPI FreezeDrives() { FreezeHddSecurity(); }

}  // namespace

void SetPostState(POST_STATE state) { engine::DriverInstance::MutableState().PostState = state; }

EFI_STATUS EFIAPI ShowPostMessage(const char16_t* message) {
  return WriteMessage(message, engine::MessageMode::kLine);
}

EFI_STATUS EFIAPI AdvanceProgressBar() {
  if (auto* ui = ConnectPostUiOverride()) return ui->AdvanceProgressBar();
  if (!engine::PostScreen::Current().progress_bar.started) return EFI_UNSUPPORTED;
  engine::UpdateProgressBar();
  return EFI_SUCCESS;
}

PostPass::PostPass()
    : manager{BootFlowHandshake,    ShowPostMessage,    ShowPostMessageEx,    ShowQuietBootText,
              ShowPostMessageBox,   ReturnToPostScreen, SetPostCursor,        GetPostCursor,
              StartProgressBar,     AdvanceProgressBar, GetPostState,         ShowPostTextBox,
              SetPostTextAttribute, ShowPostMenu,       ShowPostMessageBoxEx, ShowPostProgressBox,
              GetPostTextAttribute, ShowPostSelection},
      logo_invalidate{InvalidateLogo},
      post_interface{GetPostKeyRequest, StopPostKeyPolling, FreezeDrives} {}

void PostPass::Begin() {
  if (!Exists()) new PostPass();  // It stays in force.
}

void ResetPostMessageArea() {
  PostMessageArea() = {.bottom = engine::kFallbackRows, .right_limit = engine::kFallbackColumns};
}

void InstallPostInterface() {
  PostPass& pass = PostPass::Current();
  uefi::Install(pass.post_interface_handle, &pass.post_interface);
  pass.check_policy = uefi::Locate<POST_CHECK_POLICY_PROTOCOL>();
}

void WithdrawPostServices() {
  CloseConsoleNotifications();
  PostPass& pass = PostPass::Current();
  if (pass.post_interface_handle)
    uefi::Uninstall(std::exchange(pass.post_interface_handle, nullptr), &pass.post_interface);
}

}  // namespace post
