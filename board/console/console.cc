#include "board/console/console.h"

#include <optional>
#include <string>
#include <utility>

#include "uefi/handles.h"
#include "uefi/platform/key_code_input.h"
#include "uefi/protocols/console_control.h"
#include "uefi/protocols/graphics_output.h"
#include "uefi/protocols/simple_text_output.h"

namespace board {
namespace {

class ConsoleControl : public EFI_CONSOLE_CONTROL_PROTOCOL {
 public:
  ConsoleControl()
      : EFI_CONSOLE_CONTROL_PROTOCOL{uefi::Method<&ConsoleControl::Report>,
                                     uefi::Method<&ConsoleControl::Switch>,
                                     uefi::Method<&ConsoleControl::Lock>} {}

  bool locked() const { return !password_.empty(); }

  // While the input is locked, keys serve only to type the password that unlocks it.
  void TypeWhileLocked(char16_t character) {
    if (character == 0) return;
    typed_ += character;
    if (typed_.size() > password_.size()) typed_.erase(0, 1);
    if (typed_ == password_) password_.clear();
  }

 private:
  static bool HasGraphics() { return uefi::IsInstalled(EFI_GRAPHICS_OUTPUT_PROTOCOL::kGuid); }

  EFI_STATUS Report(EFI_CONSOLE_CONTROL_SCREEN_MODE* mode, BOOLEAN* graphics_exists, BOOLEAN* input_locked) {
    if (mode) *mode = mode_;
    if (graphics_exists) *graphics_exists = HasGraphics();
    if (input_locked) *input_locked = locked();
    return EFI_SUCCESS;
  }

  // The stock console lays its text out for one resolution, and sets that only when its mode changes.
  static void RestartText(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& console) {
    const int32_t text_mode = console.Mode->Mode;
    console.Reset(&console, false);
    console.SetMode(&console, text_mode);
  }

  // Text and graphics share one frame buffer here, so a switch only removes what the other mode left.
  EFI_STATUS Switch(EFI_CONSOLE_CONTROL_SCREEN_MODE mode) {
    if (mode > EfiConsoleControlScreenGraphics) return EFI_INVALID_PARAMETER;
    if (mode == EfiConsoleControlScreenGraphics && !HasGraphics()) return EFI_UNSUPPORTED;
    if (mode != mode_ && gST->ConOut) {
      if (mode == EfiConsoleControlScreenText) RestartText(*gST->ConOut);
      gST->ConOut->EnableCursor(gST->ConOut, false);
    }
    mode_ = mode;
    return EFI_SUCCESS;
  }

  EFI_STATUS Lock(const char16_t* password) {
    if (!password || *password == 0) return EFI_INVALID_PARAMETER;
    if (locked()) return EFI_ACCESS_DENIED;
    password_ = password;
    typed_.clear();
    return EFI_SUCCESS;
  }

  EFI_CONSOLE_CONTROL_SCREEN_MODE mode_ = EfiConsoleControlScreenText;
  std::u16string password_;
  std::u16string typed_;
};

class KeyCodeInput : public KEY_CODE_INPUT_PROTOCOL {
 public:
  KeyCodeInput(EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL& keyboard, ConsoleControl& control,
               std::optional<EFI_INPUT_KEY>& injected_key)
      : KEY_CODE_INPUT_PROTOCOL{uefi::Method<&KeyCodeInput::ResetKeyboard>, uefi::Method<&KeyCodeInput::Read>,
                                keyboard.WaitForKeyEx},
        keyboard_(keyboard),
        control_(control),
        injected_key_(injected_key) {}

 private:
  EFI_STATUS ResetKeyboard(BOOLEAN extended_verification) {
    return keyboard_.Reset(&keyboard_, extended_verification);
  }

  EFI_STATUS Read(KEY_RECORD* record) {
    if (!record) return EFI_INVALID_PARAMETER;
    EFI_KEY_DATA key{};
    if (injected_key_) {
      key.Key = *std::exchange(injected_key_, std::nullopt);
    } else if (const EFI_STATUS status = keyboard_.ReadKeyStrokeEx(&keyboard_, &key); EFI_ERROR(status)) {
      return status;
    }
    if (control_.locked()) {
      control_.TypeWhileLocked(key.Key.UnicodeChar);
      return EFI_NOT_READY;
    }
    *record = {key.Key, key.KeyState};
    return EFI_SUCCESS;
  }

  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL& keyboard_;
  ConsoleControl& control_;
  std::optional<EFI_INPUT_KEY>& injected_key_;
};

// The two interfaces, and the key typed on the screen that is not yet read. Installed for good, they live as
// long as the driver.
struct ConsoleServices {
  ConsoleControl control;
  std::optional<KeyCodeInput> input;
  std::optional<EFI_INPUT_KEY> injected_key;
};

// Null until installed. The on-screen keyboard types without a context.
ConsoleServices* installed = nullptr;

}  // namespace

void InjectKey(EFI_INPUT_KEY key) {
  if (installed) installed->injected_key = key;
}

void InstallConsoleServices() {
  if (!installed) installed = new ConsoleServices();
  uefi::InstallOnNewHandle(&installed->control);

  if (auto* keyboard = uefi::Get<EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL>(gST->ConsoleInHandle)) {
    if (!installed->input) installed->input.emplace(*keyboard, installed->control, installed->injected_key);
    uefi::Install(gST->ConsoleInHandle, &*installed->input);
  }
}

}  // namespace board
