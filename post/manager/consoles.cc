#include "post/manager/consoles.h"

#include <algorithm>
#include <utility>

#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/images/graphics_screen.h"
#include "engine/images/post_screen.h"
#include "engine/upcalls.h"
#include "post/boot/key_options.h"
#include "post/manager/post_pass.h"
#include "post/manager/sign_on.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/protocols/console_control.h"
#include "uefi/protocols/device_path.h"
#include "uefi/protocols/simple_text_input.h"
#include "uefi/protocols/simple_text_output.h"

namespace post {
namespace {

constexpr uint64_t kHotKeyPeriod = uefi::Milliseconds(500);

ConsoleWatch& Watch() { return PostPass::Current().consoles; }

bool HasDevicePath(EFI_HANDLE handle) { return uefi::Get<EFI_DEVICE_PATH_PROTOCOL>(handle) != nullptr; }

void SignOn() {
  const ConsoleWatch& watch = Watch();
  engine::PostScreen::Current().console_control =
      static_cast<EFI_CONSOLE_CONTROL_PROTOCOL*>(watch.console_control.interface);
  ShowSignOn(watch.graphics.present);
}

// Runs once. The passwords are asked here, so no road to setup or to a boot may pass it by.
void StartPostInput() {
  ConsoleWatch& watch = Watch();
  if (std::exchange(watch.post_input_started, true)) return;
  LoadKeyOptions();
  auto logo = engine::CaptureGraphicsScreen();
  if (engine::HookPostChecks()) engine::RestoreGraphicsScreen(std::move(logo));

  watch.hot_key_timer = uefi::Event::Timer([] { engine::CallHook(engine::HOOK_CHECK_POST_KEYS); });
  watch.hot_key_timer.StartPeriodic(kHotKeyPeriod);
  watch.hot_key_timer.Signal();
}

EFI_HANDLE TakeNextHandle(const CONSOLE_NOTIFY_RECORD& record) {
  EFI_HANDLE handle = nullptr;
  size_t size = sizeof(handle);
  while (
      !EFI_ERROR(gBS->LocateHandle(ByRegisterNotify, nullptr, record.event.registration(), &size, &handle))) {
    if (!record.needs_device_path || HasDevicePath(handle)) return handle;
  }
  return nullptr;
}

void OnConsoleProtocolNotify(CONSOLE_NOTIFY_RECORD& record) {
  if (engine::State().PostState >= POST_STATE::kInSetup) return;
  const ConsoleWatch& watch = Watch();
  if (const EFI_HANDLE handle = TakeNextHandle(record)) {
    record.interface = uefi::Get<void>(handle, record.protocol);
    record.present = true;
    if (&record == &watch.graphics)
      engine::PostScreen::Current().graphics_output = uefi::Get<EFI_GRAPHICS_OUTPUT_PROTOCOL>(handle);
  }
  if (!watch.graphics.present || !watch.console_control.present || !watch.text_output.present) return;
  if (!engine::PostScreen::Current().console_control) SignOn();
  if (gST->ConIn) StartPostInput();
}

}  // namespace

ConsoleWatch::ConsoleWatch()
    : graphics{EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid, true},
      console_control{EFI_CONSOLE_CONTROL_PROTOCOL::kGuid},
      text_input{EFI_SIMPLE_TEXT_INPUT_PROTOCOL::kGuid},
      text_output{EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::kGuid},
      pointer{"C7A7030C-C3D8-45EE-BED9-5D9E76762953"_guid} {}

EFI_STATUS RegisterConsoleNotifications() {
  ConsoleWatch& watch = Watch();
  for (CONSOLE_NOTIFY_RECORD* record : watch.Records()) {
    record->event = uefi::Event::OnProtocol(record->protocol, [record] { OnConsoleProtocolNotify(*record); });
  }
  watch.graphics_changed = uefi::Event::OnProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid, FindGraphicsOutput);
  if (!watch.graphics_changed) return EFI_OUT_OF_RESOURCES;

  // This finds the protocols that are there already, and may start what a failed driver could not take back.
  for (CONSOLE_NOTIFY_RECORD* record : watch.Records()) record->event.Signal();
  watch.graphics_changed.Signal();
  return EFI_SUCCESS;
}

void CloseConsoleNotifications() {
  ConsoleWatch& watch = Watch();
  for (CONSOLE_NOTIFY_RECORD* record : watch.Records()) record->event.Close();
  watch.graphics_changed.Close();
  watch.hot_key_timer.Close();
}

// Whichever instance LocateProtocol finds first may be one of no device (a remote console's, say), on which
// nothing drawn is seen, so the instance is taken from a handle that has a device path.
void FindGraphicsOutput() {
  const auto handles = uefi::HandlesWith<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  const auto display = std::ranges::find_if(handles, HasDevicePath);
  engine::PostScreen::Current().graphics_output =
      display == handles.end() ? nullptr : uefi::Get<EFI_GRAPHICS_OUTPUT_PROTOCOL>(*display);
}

}  // namespace post

void engine::EnsurePostConsole() {
  if (!PostScreen::Current().console_control) post::SignOn();
  post::StartPostInput();
}

void engine::StopPostHotKeyTimer() { post::Watch().hot_key_timer.Close(); }
