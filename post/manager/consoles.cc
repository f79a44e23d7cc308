#include "post/manager/consoles.h"

#include <algorithm>
#include <utility>

#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/images/graphics_screen.h"
#include "engine/upcalls.h"
#include "post/boot/key_options.h"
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

// One protocol that is watched for.
struct CONSOLE_NOTIFY_RECORD {
  EFI_GUID protocol;
  // The console splitter's own instance has no device path, and no device behind it yet.
  bool needs_device_path = false;
  uefi::Event event{};
  void* interface = nullptr;
  bool present = false;
};

CONSOLE_NOTIFY_RECORD graphics = {EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid, true};
CONSOLE_NOTIFY_RECORD console_control = {EFI_CONSOLE_CONTROL_PROTOCOL::kGuid};
CONSOLE_NOTIFY_RECORD text_input = {EFI_SIMPLE_TEXT_INPUT_PROTOCOL::kGuid};
CONSOLE_NOTIFY_RECORD text_output = {EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::kGuid};
CONSOLE_NOTIFY_RECORD pointer = {"C7A7030C-C3D8-45EE-BED9-5D9E76762953"_guid};
constexpr std::array kRecords = {&graphics, &console_control, &text_input, &text_output, &pointer};

uefi::Event graphics_changed;
uefi::Event hot_key_timer;
bool post_input_started = false;

bool HasDevicePath(EFI_HANDLE handle) { return uefi::Get<EFI_DEVICE_PATH_PROTOCOL>(handle) != nullptr; }

void SignOn() {
  engine::ConsoleControl = static_cast<EFI_CONSOLE_CONTROL_PROTOCOL*>(console_control.interface);
  ShowSignOn(graphics.present);
}

// Runs once. The passwords are asked here, so no road to setup or to a boot may pass it by.
void StartPostInput() {
  if (std::exchange(post_input_started, true)) return;
  LoadKeyOptions();
  auto logo = engine::CaptureGraphicsScreen();
  if (engine::HookPostChecks()) engine::RestoreGraphicsScreen(std::move(logo));

  hot_key_timer = uefi::Event::Timer([] { engine::CallHook(engine::HOOK_CHECK_POST_KEYS); });
  hot_key_timer.StartPeriodic(kHotKeyPeriod);
  hot_key_timer.Signal();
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
  if (engine::State().post_state >= POST_STATE::kInSetup) return;
  if (const EFI_HANDLE handle = TakeNextHandle(record)) {
    record.interface = uefi::Get<void>(handle, record.protocol);
    record.present = true;
    if (&record == &graphics) engine::GraphicsOutput = uefi::Get<EFI_GRAPHICS_OUTPUT_PROTOCOL>(handle);
  }
  if (!graphics.present || !console_control.present || !text_output.present) return;
  if (!engine::ConsoleControl) SignOn();
  if (gST->ConIn) StartPostInput();
}

}  // namespace

EFI_STATUS RegisterConsoleNotifications() {
  for (CONSOLE_NOTIFY_RECORD* record : kRecords) {
    record->event = uefi::Event::OnProtocol(record->protocol, [record] { OnConsoleProtocolNotify(*record); });
  }
  graphics_changed = uefi::Event::OnProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid, FindGraphicsOutput);
  if (!graphics_changed) return EFI_OUT_OF_RESOURCES;

  // This finds the protocols that are there already, and may start what a failed driver could not take back.
  for (CONSOLE_NOTIFY_RECORD* record : kRecords) record->event.Signal();
  graphics_changed.Signal();
  return EFI_SUCCESS;
}

void CloseConsoleNotifications() {
  for (CONSOLE_NOTIFY_RECORD* record : kRecords) record->event.Close();
  graphics_changed.Close();
  hot_key_timer.Close();
}

// Whichever instance LocateProtocol finds first may be one of no device (a remote console's, say), on which
// nothing drawn is seen, so the instance is taken from a handle that has a device path.
void FindGraphicsOutput() {
  const auto handles = uefi::HandlesWith<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  const auto display = std::ranges::find_if(handles, HasDevicePath);
  engine::GraphicsOutput =
      display == handles.end() ? nullptr : uefi::Get<EFI_GRAPHICS_OUTPUT_PROTOCOL>(*display);
}

}  // namespace post

void engine::EnsurePostConsole() {
  if (!ConsoleControl) post::SignOn();
  post::StartPostInput();
}

void engine::StopPostHotKeyTimer() { post::hot_key_timer.Close(); }
