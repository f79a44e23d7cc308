#include "post/boot/launch_screen.h"

#include "engine/core/driver_instance.h"
#include "engine/images/post_screen.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/box_kind.h"
#include "engine/textscreen/message_area.h"
#include "engine/upcalls.h"
#include "post/manager/post_pass.h"
#include "strings/boot.h"
#include "strings/text_screen.h"
#include "uefi/handles.h"
#include "uefi/protocols/console_control.h"
#include "uefi/protocols/simple_text_output.h"
#include "uefi/scope.h"

namespace post {
namespace {

constexpr EFI_GUID kShellInterfaceGuid = "47C7B223-C42A-11D2-8E57-00A0C969723B"_guid;
constexpr EFI_GUID kShellProtocolGuid = "6302D008-7F9B-4F30-87AC-60C9FEF5DA4E"_guid;

void ShowViolationBox() {
  constexpr uint32_t kAlarmScheme = 5;
  auto* manager = uefi::Locate<POST_MANAGER_PROTOCOL>();
  if (!manager) return;

  engine::ResetTextMode();
  engine::ClearScreen();
  uint8_t button = 0;
  manager->ShowPostMessageBoxEx(engine::OwnString(STR_SECURE_BOOT_VIOLATION).c_str(),
                                engine::OwnString(STR_SECURE_BOOT_VIOLATION_TEXT).c_str(), nullptr,
                                kAlarmScheme, static_cast<uint8_t>(engine::BoxKind::kCallerButtons),
                                &STR_BUTTON_OK, 1, nullptr, 0, &button, nullptr);
}

}  // namespace

void RestorePostScreenResolution() {
  const std::optional<engine::PixelSize> logo_resolution = PostPass::Current().PostScreenResolution;
  if (engine::PostScreen::Current().graphics_output && logo_resolution &&
      *logo_resolution != engine::GetScreenResolution()) {
    engine::SetNearestGraphicsMode(*logo_resolution);
  }
}

void LeaveGraphicsScreen() {
  EFI_CONSOLE_CONTROL_PROTOCOL* control = engine::PostScreen::Current().console_control;
  auto mode = EfiConsoleControlScreenText;
  if (!control || EFI_ERROR(control->GetMode(control, &mode, nullptr, nullptr)) ||
      mode != EfiConsoleControlScreenGraphics) {
    return;
  }
  control->SetMode(control, EfiConsoleControlScreenText);
  engine::InvalidateBgrt();
}

void ClearScreenAfterFailure() {
  engine::ClearScreenBuffer();
  engine::ForgetShownScreen();
  if (auto* console = gST->ConOut) {
    console->EnableCursor(console, false);
    console->SetAttribute(console, EFI_WHITE);
    console->ClearScreen(console);
  }
  engine::MessageArea& area = engine::PostMessageArea();
  area.cursor_column = 0;
  area.cursor_row = std::max(area.cursor_row, engine::ScreenRows() - 1);
}

void ShowSecureBootViolation(EFI_STATUS status) {
  if (status == EFI_SECURITY_VIOLATION) ShowViolationBox();
}

void ShowSecureBootViolationEx(EFI_STATUS status) {
  if (status != EFI_SECURITY_VIOLATION && status != EFI_ACCESS_DENIED) return;
  const POST_STATE previous_state = engine::State().PostState;
  SetPostState(POST_STATE::kGraphicalSession);
  const uefi::OnExit restore([previous_state] { SetPostState(previous_state); });
  ShowViolationBox();
  engine::InvalidateBgrt();
}

ShellWatch::ShellWatch() {
  const auto notify = [this] { OnShellProtocolNotify(); };
  events_ = {uefi::Event::OnProtocol(kShellInterfaceGuid, notify),
             uefi::Event::OnProtocol(kShellProtocolGuid, notify)};
}

void ShellWatch::OnShellProtocolNotify() {
  engine::InvalidateBgrt();
  engine::ClearGraphicsScreen();
  if (auto* console = gST->ConOut) {
    console->ClearScreen(console);
    console->EnableCursor(console, true);
  }
  for (uefi::Event& event : events_) event.Close();
}

}  // namespace post
