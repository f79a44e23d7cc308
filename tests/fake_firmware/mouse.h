// A pointer service whose samples a test dictates.
#pragma once

#include <deque>

#include "uefi/platform/gui_mouse.h"

namespace fake {

class Mouse : public GUI_MOUSE_PROTOCOL {
 public:
  struct Sample {
    int x = 0;
    int y = 0;
    GUI_MOUSE_BUTTON button = GuiMouseNoButton;
  };

  // Publishes itself on a new handle.
  Mouse();
  Mouse(const Mouse&) = delete;
  void Unplug();

  // Each poll takes one sample; the last one stays.
  void Queue(Sample sample) { queue_.push_back(sample); }
  size_t waiting() const { return queue_.size(); }
  const Sample& latest() const { return queue_.empty() ? current_ : queue_.back(); }

  bool acquired = false;
  bool paused = false;
  GUI_MOUSE_MODE mode = GuiMouseStopped;
  // What IsActive answers.
  bool active = false;

 private:
  EFI_STATUS Next();
  EFI_STATUS Centre(uint32_t left, uint32_t top, uint32_t width, uint32_t height);
  EFI_STATUS Position(uint32_t* x, uint32_t* y, uint32_t* z);
  EFI_STATUS Button(GUI_MOUSE_BUTTON* button);
  EFI_STATUS Take(uint32_t speed);
  EFI_STATUS Select(GUI_MOUSE_MODE new_mode);
  template <bool Mouse::*kFlag, bool kValue>
  EFI_STATUS Set();
  BOOLEAN Active() { return active; }

  EFI_HANDLE handle_ = nullptr;
  std::deque<Sample> queue_;
  Sample current_;
};

}  // namespace fake
