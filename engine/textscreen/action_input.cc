#include "engine/textscreen/action_input.h"

#include <algorithm>
#include <utility>

#include "engine/core/firmware.h"
#include "engine/core/hooks.h"
#include "uefi/bytes.h"
#include "uefi/handles.h"
#include "uefi/platform/key_code_input.h"

namespace engine {
namespace {

constexpr uint64_t kTickPeriod = uefi::Milliseconds(100);
// The longest one wait for a key lasts, so that a popup's loop still turns for its timers and hot keys.
constexpr uint64_t kKeyWaitMs = 50;
constexpr size_t kMicrosecondsPerMs = 1000;

// In KEY_RECORD::KeyCode.
constexpr uint32_t kModifierKeyCodes[] = {31, 85, 103};

bool PollForKey(EFI_EVENT key_event) {
  for (uint64_t waited = 0; waited < kKeyWaitMs; ++waited) {
    if (gBS->CheckEvent(key_event) == EFI_SUCCESS) return true;
    gBS->Stall(kMicrosecondsPerMs);
  }
  return false;
}

bool AwaitKey(EFI_EVENT key_event) {
  // Popups also run in notify functions, where WaitForEvent is refused.
  if (uefi::CurrentTpl() != TPL_APPLICATION) return PollForKey(key_event);

  uefi::Event timeout = uefi::Event::Timer();
  if (EFI_ERROR(timeout.StartOnce(uefi::Milliseconds(kKeyWaitMs)))) return PollForKey(key_event);
  EFI_EVENT events[] = {key_event, timeout.get()};
  size_t index = 0;
  return !EFI_ERROR(gBS->WaitForEvent(std::size(events), events, &index)) && events[index] == key_event;
}

EFI_STATUS ReadStroke(KEY_CODE_INPUT_PROTOCOL& keyboard, KEY_RECORD& key) {
  key = {};
  const EFI_STATUS status = keyboard.ReadKey(&keyboard, &key);
  return !EFI_ERROR(status) && key.IsToggleOnly() ? EFI_NOT_READY : status;
}

}  // namespace

ACTION_INPUT::ACTION_INPUT() : timer_(uefi::Event::Timer([this] { ++ticks_; })) {
  timer_.StartPeriodic(kTickPeriod);
}

ACTION_INPUT::~ACTION_INPUT() { ClearAction(); }

bool ACTION_INPUT::GetAction() {
  if (!std::holds_alternative<std::monostate>(action_)) return true;
  if (ticks_ != 0) {
    action_ = TimerTicks{std::exchange(ticks_, 0)};
    return true;
  }
  KEY_RECORD key{};
  if (!EFI_ERROR(WaitForKeyOrTimeout(key))) action_ = key;
  uefi::Wipe(MutableBytesOf(key));
  // A notify function may have set an action during the wait.
  return !std::holds_alternative<std::monostate>(action_);
}

void ACTION_INPUT::ClearAction() {
  // The key may have been part of a password.
  if (auto* pending = std::get_if<KEY_RECORD>(&action_)) uefi::Wipe(MutableBytesOf(*pending));
  action_ = {};
}

bool ACTION_INPUT::NextAction() {
  ClearAction();
  return GetAction();
}

KeyAction ACTION_INPUT::Meaning() const {
  if (key()) return HookMapKey(*key());
  if (mouse()) return HookMapMouse(*mouse());
  return KeyAction::kNone;
}

bool ACTION_INPUT::Matches(const POST_HOT_KEY& hot_key) const {
  const KEY_RECORD* pending = key();
  return pending && pending->Key.ScanCode == hot_key.scan_code &&
         pending->Key.UnicodeChar == hot_key.character &&
         MatchShiftState(pending->KeyState.KeyShiftState, hot_key.shift_state);
}

EFI_STATUS WaitForKeyOrTimeout(KEY_RECORD& key) {
  auto* keyboard = uefi::Get<KEY_CODE_INPUT_PROTOCOL>(gST->ConsoleInHandle);
  if (!keyboard) {
    // The popups poll in a loop: without a keyboard they would spin at full speed until one comes back.
    gBS->Stall(kKeyWaitMs * kMicrosecondsPerMs);
    return EFI_UNSUPPORTED;
  }
  if (!AwaitKey(keyboard->WaitForKey)) return EFI_NOT_READY;

  const EFI_STATUS status = ReadStroke(*keyboard, key);
  if (EFI_ERROR(status)) return status;

  // A key that is held down must not go on acting after it is released. A keyboard queues a few dozen
  // keys at most; one that never runs dry must not hold the popup for ever.
  for (int dropped = 0; dropped < kMostQueuedKeys; ++dropped) {
    KEY_RECORD queued;
    if (EFI_ERROR(ReadStroke(*keyboard, queued))) break;
  }
  return EFI_SUCCESS;
}

bool IsModifierKey(const KEY_RECORD& key) {
  return std::count(std::begin(kModifierKeyCodes), std::end(kModifierKeyCodes), key.KeyCode) != 0 ||
         (key.Key.ScanCode == SCAN_NULL && key.Key.UnicodeChar == 0);
}

}  // namespace engine
