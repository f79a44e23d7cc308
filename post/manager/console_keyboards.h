// The console's keyboards that no driver has started, and the tries to start them while POST waits for a key.
#pragma once

#include <vector>

#include "uefi/event.h"

namespace post {

// The devices that the console's input names and that have no Simple Text Input on them.
std::vector<EFI_HANDLE> FindKeyboardsWithoutDriver();

// A keyboard driver may fail to start while a key is held: the stock PS/2 driver does while a key with a
// two-byte code (Delete, an arrow) repeats. It gives up after seconds, and a try during which the key is let
// go starts it. A user who held Delete from power-on would otherwise meet a POST that hears no key at all.
// So while POST waits for a key, it connects such a keyboard again, one try after the other, for a bounded
// time; a driver that gives up at once has found no keyboard, and is not asked again.
class KeyboardStarter {
 public:
  // Nothing is tried, and nothing costs, when every keyboard of the console has its driver.
  KeyboardStarter();

  // Tries again when the last try is long enough ago. True when a keyboard started in this call.
  bool TryAgain();

  // While a keyboard is still without its driver and worth another try.
  bool waiting() const { return !keyboards_.empty() && !gave_up_; }

 private:
  std::vector<EFI_HANDLE> keyboards_;
  uefi::Event next_try_;
  uefi::Event busy_;
  uefi::Event deadline_;
  bool gave_up_ = false;
};

}  // namespace post
