// The source of keys and timer ticks that the text-mode popups and the text-mode browser poll.
#pragma once

#include <cstdint>
#include <variant>

#include "engine/textscreen/key_actions.h"
#include "uefi/event.h"
#include "uefi/platform/key_code_input.h"
#include "uefi/platform/post_manager.h"

namespace engine {

// The periods of 100 ms since the last action of this kind.
struct TimerTicks {
  uint32_t count = 0;
};

class ACTION_INPUT {
 public:
  using Action = std::variant<std::monostate, KEY_RECORD, TimerTicks, MouseInput>;

  ACTION_INPUT();
  ~ACTION_INPUT();
  ACTION_INPUT(const ACTION_INPUT&) = delete;
  ACTION_INPUT& operator=(const ACTION_INPUT&) = delete;

  // Whether an action is pending, after waiting up to 50 ms for a key if none was.
  bool GetAction();
  void ClearAction();

  // Drops the pending action and gets the next.
  bool NextAction();

  // Makes an action pending. Nothing else produces mouse actions.
  void SetAction(const Action& action) { action_ = action; }

  const Action& action() const { return action_; }
  // Timer ticks counted since the last timer action, and the timer that counts them.
  uint32_t ticks() const { return ticks_; }
  EFI_EVENT timer_event() const { return timer_.get(); }

  // The pending action, if it is of that kind.
  const KEY_RECORD* key() const { return std::get_if<KEY_RECORD>(&action_); }
  const TimerTicks* timer() const { return std::get_if<TimerTicks>(&action_); }
  const MouseInput* mouse() const { return std::get_if<MouseInput>(&action_); }

  // What the hooks make of the pending key or mouse action.
  KeyAction Meaning() const;

  // Whether the pending action is this key.
  bool Matches(const POST_HOT_KEY& hot_key) const;

 private:
  Action action_;
  uint32_t ticks_ = 0;
  uefi::Event timer_;
};

// Reads one key and drops those queued behind it. EFI_NOT_READY when none comes within 50 ms.
EFI_STATUS WaitForKeyOrTimeout(KEY_RECORD& key);

// Whether the key types nothing because it only changes other keys, as Caps Lock does.
bool IsModifierKey(const KEY_RECORD& key);

}  // namespace engine
