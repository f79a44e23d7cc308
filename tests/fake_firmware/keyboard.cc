#include "tests/fake_firmware/keyboard.h"

#include <utility>

#include "tests/fake_firmware/device_paths.h"
#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/slot.h"
#include "tests/fake_firmware/variables.h"
#include "uefi/handles.h"

namespace fake {
namespace {

// The UI asks for a key once in each pass of its loop, so this is the virtual length of a pass.
constexpr Duration kEmptyReadCost = std::chrono::milliseconds(5);
// How long the stock PS/2 driver tries to start while a key repeats, and how soon it sees the key let go.
constexpr Duration kHeldKeyStart = std::chrono::milliseconds(6400);
constexpr Duration kStartStep = std::chrono::milliseconds(100);

// The console's input as the stock firmware names it: the PS/2 keyboard behind the LPC bridge, and any USB
// keyboard.
ByteVector ConsoleInputPaths(const uefi::DevicePath& keyboard) {
  constexpr uint8_t kAnyUsbKeyboard[] = {0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x01, 0x01};
  ByteVector paths = ToVector(keyboard.bytes());
  paths.at(paths.size() - 3) = END_INSTANCE_DEVICE_PATH_SUBTYPE;
  const auto usb = uefi::DevicePath().Append({MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, kAnyUsbKeyboard});
  paths.insert(paths.end(), usb.bytes().begin(), usb.bytes().end());
  return paths;
}

// A state of 0 in the registered key stands for any state.
bool Matches(const EFI_KEY_DATA& wanted, const EFI_KEY_DATA& key) {
  const auto& [shift, toggle] = wanted.KeyState;
  return wanted.Key.ScanCode == key.Key.ScanCode && wanted.Key.UnicodeChar == key.Key.UnicodeChar &&
         (shift == 0 || shift == key.KeyState.KeyShiftState) &&
         (toggle == 0 || toggle == key.KeyState.KeyToggleState);
}

}  // namespace

Keyboard::Keyboard(EFI_SYSTEM_TABLE& system, Processor& processor) : system_(system), processor_(processor) {
  key_waiting_ = uefi::Event::Waitable([this] {
    if (!queue_.empty()) key_waiting_.Signal();
  });
  key_struck_ = uefi::Event::Timer([this] { Notify(); });
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL::Reset = kMethod<&Keyboard::Clear>;
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL::Reset = kMethod<&Keyboard::Clear>;
  ReadKeyStroke = kMethod<&Keyboard::Read>;
  ReadKeyStrokeEx = kMethod<&Keyboard::ReadEx>;
  WaitForKey = WaitForKeyEx = key_waiting_.get();
  SetState = kMethod<&Keyboard::SetToggles>;
  RegisterKeyNotify = kMethod<&Keyboard::Register>;
  UnregisterKeyNotify = kMethod<&Keyboard::Unregister>;
  Plug();
}

void Keyboard::Plug() {
  const RaisedPriority until_complete(TPL_NOTIFY);
  system_.ConIn = this;
  system_.ConsoleInHandle = Handles::Instance().Add<EFI_SIMPLE_TEXT_INPUT_PROTOCOL>(this);
  Handles::Instance().Add<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(this, system_.ConsoleInHandle);
}

void Keyboard::Unplug() {
  Handles::Instance().RemoveHandle(std::exchange(system_.ConsoleInHandle, nullptr));
  system_.ConIn = nullptr;
}

void Keyboard::LoseDriver() {
  constexpr uint8_t kLpcBridge = 0x1F;
  constexpr uint32_t kPs2Keyboard = 0x0303D041, kFirst = 0;
  Handles& handles = Handles::Instance();
  if (!device_) {
    const auto path = PciPath(kLpcBridge).Append({ACPI_DEVICE_PATH, ACPI_DP, Pack(kPs2Keyboard, kFirst)});
    device_ = handles.AddPath(path);
    Variables::Instance().Set(u"ConIn", EFI_GLOBAL_VARIABLE, ConsoleInputPaths(path));
    handles.on_connect = [this, others = std::move(handles.on_connect)](EFI_HANDLE handle) {
      if (handle == device_) return StartDriver();
      return others ? others(handle) : EFI_NOT_FOUND;
    };
  }
  if (!std::exchange(driver_started_, false)) return;
  system_.BootServices->UninstallProtocolInterface(device_, &EFI_SIMPLE_TEXT_INPUT_PROTOCOL::kGuid,
                                                   static_cast<EFI_SIMPLE_TEXT_INPUT_PROTOCOL*>(this));
}

EFI_STATUS Keyboard::StartDriver() {
  if (driver_started_) return EFI_SUCCESS;
  if (missing) return EFI_NOT_FOUND;
  for (Duration tried{}; held; tried += kStartStep) {
    if (tried >= kHeldKeyStart) return EFI_NOT_FOUND;
    processor_.Spend(kStartStep);
  }
  Handles::Instance().Add<EFI_SIMPLE_TEXT_INPUT_PROTOCOL>(this, device_);
  driver_started_ = true;
  return EFI_SUCCESS;
}

// As with a real keyboard, the key notifications run at its next poll, at TPL_CALLBACK. Without its driver
// nobody hears the key.
void Keyboard::Queue(Key key) {
  if (!has_driver()) return;
  key.data.KeyState.KeyToggleState |= toggle_state;
  queue_.push_back(key.data);
  if (notifications_.empty()) return;
  unannounced_.push_back(key.data);
  key_struck_.StartOnce(0);
}

// A real keyboard driver walks its list of notifications while it calls them, and one that is taken out of
// the list meanwhile leaves the walk in freed memory.
void Keyboard::Notify() {
  const CallbackList::Walk walk(notification_list_);
  for (EFI_KEY_DATA key : std::exchange(unannounced_, {})) {
    for (const Notification& notification : std::vector(notifications_)) {
      if (Matches(notification.key, key)) notification.function(&key);
    }
  }
}

EFI_STATUS Keyboard::Clear(BOOLEAN) {
  queue_.clear();
  return EFI_SUCCESS;
}

EFI_STATUS Keyboard::ReadEx(EFI_KEY_DATA* key) {
  if (!key) return EFI_INVALID_PARAMETER;
  if (const std::optional<Key> repeated = stuck ? stuck : has_driver() ? held : std::nullopt) {
    *key = repeated->data;
    return EFI_SUCCESS;
  }
  if (queue_.empty()) {
    *key = {{}, {EFI_SHIFT_STATE_VALID, static_cast<uint8_t>(EFI_TOGGLE_STATE_VALID | toggle_state)}};
    processor_.Poll(kEmptyReadCost);
    return EFI_NOT_READY;
  }
  *key = queue_.front();
  queue_.erase(queue_.begin());
  return EFI_SUCCESS;
}

// The plain protocol does not report a lone shift or lock key.
EFI_STATUS Keyboard::Read(EFI_INPUT_KEY* key) {
  EFI_KEY_DATA data{};
  while (data.Key.ScanCode == SCAN_NULL && data.Key.UnicodeChar == 0) {
    if (const EFI_STATUS error = ReadEx(&data)) return error;
  }
  *key = data.Key;
  return EFI_SUCCESS;
}

EFI_STATUS Keyboard::SetToggles(const uint8_t* state) {
  if (!state) return EFI_INVALID_PARAMETER;
  if (!(*state & EFI_TOGGLE_STATE_VALID)) return EFI_UNSUPPORTED;
  toggle_state = *state & ~EFI_TOGGLE_STATE_VALID;
  return EFI_SUCCESS;
}

EFI_STATUS Keyboard::Register(const EFI_KEY_DATA* key, EFI_KEY_NOTIFY_FUNCTION function, void** handle) {
  if (!key || !function || !handle) return EFI_INVALID_PARAMETER;
  notification_list_.RefuseChange("RegisterKeyNotify");
  *handle = reinterpret_cast<void*>(++last_notification_);
  notifications_.push_back({*key, function, *handle});
  return EFI_SUCCESS;
}

EFI_STATUS Keyboard::Unregister(void* handle) {
  notification_list_.RefuseChange("UnregisterKeyNotify");
  const bool known = std::erase_if(notifications_, [&](const auto& entry) { return entry.handle == handle; });
  return known ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

}  // namespace fake
