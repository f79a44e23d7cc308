#include "engine/textscreen/key_actions.h"

#include "engine/core/firmware.h"
#include "uefi/platform/key_code_input.h"
#include "uefi/text.h"

namespace engine {
namespace {

struct KEY_ACTION_ENTRY {
  KeyAction action;
  char16_t character = 0;
  uint16_t scan_code = SCAN_NULL;
  uint32_t shift_state = 0;
};

constexpr uint32_t kEitherShift = EFI_SHIFT_STATE_VALID | EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED;

constexpr KEY_ACTION_ENTRY kKeyActions[] = {
    {KeyAction::kEnter, CHAR_CARRIAGE_RETURN},
    {KeyAction::kTab, CHAR_TAB},
    {KeyAction::kShiftTab, CHAR_TAB, SCAN_NULL, kEitherShift},
    {KeyAction::kBackspace, CHAR_BACKSPACE},
    {KeyAction::kMinus, u'-'},
    {KeyAction::kSpace, u' '},
    {KeyAction::kPlus, u'+'},
    {KeyAction::kLeft, 0, SCAN_LEFT},
    {KeyAction::kRight, 0, SCAN_RIGHT},
    {KeyAction::kUp, 0, SCAN_UP},
    {KeyAction::kDown, 0, SCAN_DOWN},
    {KeyAction::kEscape, 0, SCAN_ESC},
    {KeyAction::kPageUp, 0, SCAN_PAGE_UP},
    {KeyAction::kPageDown, 0, SCAN_PAGE_DOWN},
    {KeyAction::kScrollHelpUp, u'k'},
    {KeyAction::kScrollHelpDown, u'm'},
    {KeyAction::kHome, 0, SCAN_HOME},
    {KeyAction::kEnd, 0, SCAN_END},
};

}  // namespace

KeyAction MapKeyToAction(const KEY_RECORD& key) {
  for (const KEY_ACTION_ENTRY& entry : kKeyActions) {
    if (key.Key.UnicodeChar == entry.character && key.Key.ScanCode == entry.scan_code &&
        MatchShiftState(key.KeyState.KeyShiftState, entry.shift_state)) {
      return entry.action;
    }
  }
  if (uefi::IsLetter(key.Key.UnicodeChar)) return KeyAction::kLetter;
  if (uefi::IsDigit(key.Key.UnicodeChar)) return KeyAction::kDigit;
  return KeyAction::kNone;
}

KeyAction MapMouseToAction(const MouseInput& mouse) {
  switch (mouse.event) {
    case MouseEvent::kRightClick:
      return KeyAction::kEscape;
    case MouseEvent::kLeftClick:
      return KeyAction::kMouseClick;
    case MouseEvent::kDoubleClick:
      return KeyAction::kEnter;
    case MouseEvent::kLeftDown:
      return KeyAction::kMouseDown;
    case MouseEvent::kLeftUp:
      return KeyAction::kMouseUp;
    default:
      return KeyAction::kNone;
  }
}

}  // namespace engine
