/*
 * Offers a scripted mouse through the GUI mouse protocol. Next takes one queued state and makes it
 * current, and Position and Button then report that state until another replaces it. The caller
 * must acquire the mouse before a poll yields anything.
 */
#include "tests/fake_firmware/mouse.h"

#include "tests/fake_firmware/slot.h"
#include "uefi/handles.h"

namespace fake {
namespace {

EFI_STATUS EFIAPI IgnorePass(const void*) { return EFI_SUCCESS; }

}  // namespace

// One setter serves several protocol slots: Resume and Pause write opposite values to the same
// flag, and Release clears the one that Take sets.
template <bool Mouse::*kFlag, bool kValue>
EFI_STATUS Mouse::Set() {
  this->*kFlag = kValue;
  return EFI_SUCCESS;
}

Mouse::Mouse()
    : GUI_MOUSE_PROTOCOL{.Present = true,
                         .Poll = kMethod<&Mouse::Next>,
                         .SetRange = kMethod<&Mouse::Centre>,
                         .Resume = kMethod<&Mouse::Set<&Mouse::paused, false>>,
                         .Pause = kMethod<&Mouse::Set<&Mouse::paused, true>>,
                         .GetPosition = kMethod<&Mouse::Position>,
                         .Acquire = kMethod<&Mouse::Take>,
                         .GetButtonCode = kMethod<&Mouse::Button>,
                         .Release = kMethod<&Mouse::Set<&Mouse::acquired, false>>,
                         .SetMode = kMethod<&Mouse::Select>,
                         .IsActive = kMethod<&Mouse::Active>,
                         .EndPass = IgnorePass} {
  uefi::Install<GUI_MOUSE_PROTOCOL>(handle_, this);
}

void Mouse::Unplug() { uefi::Uninstall<GUI_MOUSE_PROTOCOL>(handle_, this); }

EFI_STATUS Mouse::Next() {
  // A refused poll consumes nothing, so queued states wait until the mouse is acquired, resumed
  // and in a running mode.
  if (queue_.empty() || !acquired || paused || mode == GuiMouseStopped) return EFI_NOT_READY;
  current_ = queue_.front();
  queue_.pop_front();
  return EFI_SUCCESS;
}

EFI_STATUS Mouse::Centre(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
  // Puts the pointer mid-range: left 100 and width 640 give x = 420. Fields not named here return
  // to their defaults.
  current_ = {static_cast<int>(left + width / 2), static_cast<int>(top + height / 2)};
  return EFI_SUCCESS;
}

EFI_STATUS Mouse::Position(uint32_t* x, uint32_t* y, uint32_t* z) {
  *x = current_.x;
  *y = current_.y;
  *z = 0;
  return EFI_SUCCESS;
}

EFI_STATUS Mouse::Button(GUI_MOUSE_BUTTON* button) {
  *button = current_.button;
  return EFI_SUCCESS;
}

EFI_STATUS Mouse::Take(uint32_t) {
  acquired = true;
  return EFI_SUCCESS;
}

EFI_STATUS Mouse::Select(GUI_MOUSE_MODE new_mode) {
  mode = new_mode;
  return EFI_SUCCESS;
}

}  // namespace fake
