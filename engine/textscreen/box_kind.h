// The buttons of a message box, and its answers.
#pragma once

#include <cstdint>

namespace engine {

// The low four bits of the kind byte that callers of the POST manager pass; the high four are the
// Alignment of the message. Unknown values stand for kOk.
enum class BoxKind : uint8_t {
  kNoButtons = 0,
  kOk = 1,
  kOkCancel = 2,
  kYesNo = 3,
  kCallerButtons = 4,
  kProgress = 5,
};

// The buttons of a kind byte, without its alignment.
constexpr BoxKind ButtonsOf(BoxKind kind) {
  constexpr uint8_t kButtonBits = 0x0F;
  const auto buttons = static_cast<BoxKind>(static_cast<uint8_t>(kind) & kButtonBits);
  return buttons > BoxKind::kProgress ? BoxKind::kOk : buttons;
}

inline constexpr uint8_t kAnswerYes = 0;  // also Ok
inline constexpr uint8_t kAnswerNo = 1;   // also Cancel, and Esc whatever the buttons are

}  // namespace engine
