// The console's keyboard: Simple Text Input and Simple Text Input Ex over one queue.
#pragma once

#include <optional>
#include <vector>

#include "tests/fake_firmware/callback_list.h"
#include "tests/fake_firmware/processor.h"
#include "uefi/event.h"
#include "uefi/protocols/simple_text_input_ex.h"

namespace fake {

// A key stroke: a named key, or a character, as in `Press(Key::F10)` and `Press(Key(u'c').Control())`.
struct Key {
  enum Scan : uint16_t {
    Up = SCAN_UP,
    Down,
    Right,
    Left,
    Home,
    End,
    Insert,
    Delete,
    PageUp,
    PageDown,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Escape,
    Esc = Escape,
  };
  static constexpr char16_t Enter = CHAR_CARRIAGE_RETURN;
  static constexpr char16_t Tab = CHAR_TAB;
  static constexpr char16_t Backspace = CHAR_BACKSPACE;
  static constexpr char16_t Space = u' ';

  constexpr Key(Scan scan) { data.Key.ScanCode = scan; }
  constexpr Key(char16_t character) { data.Key.UnicodeChar = character; }
  constexpr Key(const EFI_KEY_DATA& exactly) : data(exactly) {}

  constexpr Key With(uint32_t shift_state) const {
    Key key = *this;
    key.data.KeyState.KeyShiftState |= shift_state;
    return key;
  }
  constexpr Key Shift() const { return With(EFI_LEFT_SHIFT_PRESSED); }
  constexpr Key Control() const { return With(EFI_LEFT_CONTROL_PRESSED); }
  constexpr Key Alt() const { return With(EFI_LEFT_ALT_PRESSED); }

  EFI_KEY_DATA data{{}, {EFI_SHIFT_STATE_VALID, EFI_TOGGLE_STATE_VALID}};
};

class Keyboard : public EFI_SIMPLE_TEXT_INPUT_PROTOCOL, public EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL {
 public:
  Keyboard(EFI_SYSTEM_TABLE& system, Processor& processor);

  // Removes the console input from the machine, and brings it back on a new handle.
  void Unplug();
  void Plug();

  // Strikes a key without letting time pass.
  void Queue(Key key);
  size_t waiting() const { return queue_.size(); }
  size_t NotificationCount() const { return notifications_.size(); }

  // While set, every read gives this key, as a stuck key or a broken controller would: the queue never runs
  // dry.
  std::optional<Key> stuck;

  // Takes the keyboard's driver away, as the stock firmware leaves a PS/2 keyboard whose key repeated while
  // its driver started: the keyboard becomes a device that the console's input (ConIn) names, with no Simple
  // Text Input on it, and the console hears none of its keys. ConnectController on the device starts the
  // driver, unless the keyboard is `missing`. While a key is `held`, the driver tries for a while and gives
  // up, as the stock one does; let go meanwhile, the key lets it start. A test that sets the handles'
  // `on_connect` afterwards replaces this.
  void LoseDriver();
  bool has_driver() const { return !device_ || driver_started_; }
  EFI_HANDLE device() const { return device_; }
  // A key held down. While the driver runs, every read gives it, as the keyboard's repeat sends it again and
  // again.
  std::optional<Key> held;
  // No keyboard at the port: its driver gives up at once.
  bool missing = false;
  // The lock keys, which every stroke reports and SetState changes.
  uint8_t toggle_state = 0;

 private:
  struct Notification {
    EFI_KEY_DATA key;
    EFI_KEY_NOTIFY_FUNCTION function;
    void* handle;
  };

  void Notify();
  EFI_STATUS Clear(BOOLEAN);
  EFI_STATUS Read(EFI_INPUT_KEY* key);
  EFI_STATUS ReadEx(EFI_KEY_DATA* key);
  EFI_STATUS SetToggles(const uint8_t* state);
  EFI_STATUS Register(const EFI_KEY_DATA* key, EFI_KEY_NOTIFY_FUNCTION function, void** handle);
  EFI_STATUS Unregister(void* handle);
  EFI_STATUS StartDriver();

  EFI_SYSTEM_TABLE& system_;
  Processor& processor_;
  std::vector<EFI_KEY_DATA> queue_;
  std::vector<EFI_KEY_DATA> unannounced_;
  std::vector<Notification> notifications_;
  CallbackList notification_list_{"a key notification", "the keyboard"};
  EFI_HANDLE device_ = nullptr;
  bool driver_started_ = false;
  uintptr_t last_notification_ = 0;
  uefi::Event key_waiting_;
  uefi::Event key_struck_;
};

}  // namespace fake
