// What keys and mouse events mean to the popups, the controls and the graphical setup.
#pragma once

#include <cstdint>

struct KEY_RECORD;

namespace engine {

enum class KeyAction : uint32_t {
  kNone = 0,
  kLeft = 1,
  kRight = 2,
  kUp = 3,
  kDown = 4,
  kPageUp = 5,
  kPageDown = 6,
  kTab = 7,
  kShiftTab = 8,
  kEnter = 9,
  kPlus = 10,
  kMinus = 11,
  kBackspace = 12,
  kEscape = 13,
  kLetter = 14,
  kDigit = 15,
  kScrollHelpUp = 16,    // 'k', which therefore is not kLetter
  kScrollHelpDown = 17,  // 'm', likewise
  kHome = 18,
  kEnd = 19,
  kMouseClick = 20,
  kMouseDown = 21,
  kMouseUp = 22,
  kSpace = 24,
};

enum class MouseEvent : uint32_t {
  kNone = 0,
  kRightClick = 1,
  kLeftClick = 2,
  kDoubleClick = 4,
  kLeftDown = 6,
  kLeftUp = 9,
};

// A mouse event at a cell of the text screen.
struct MouseInput {
  int row = 0;
  int column = 0;
  MouseEvent event = MouseEvent::kNone;
};

// The members of HOOK_MAP_KEY and HOOK_MAP_MOUSE. Call them through HookMapKey and HookMapMouse.
KeyAction MapKeyToAction(const KEY_RECORD& key);
KeyAction MapMouseToAction(const MouseInput& mouse);

}  // namespace engine
