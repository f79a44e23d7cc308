// A list from which the user picks one row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "setupapp/nodes/node.h"

namespace setupapp {

struct PopupChoice {
  std::optional<size_t> row;  // none after either button, or Escape
  bool escaped = false;
};

// What "Ok" does. Other drivers' lists choose only by their rows; in the boot-device popup a user who
// highlights a device and presses "Ok" means that device.
enum class PopupOk : uint8_t { kChoosesNothing, kChoosesHighlighted };

// Waits for the choice. Without rows it says that there is nothing to choose.
PopupChoice RunPopupList(NodeText title, NodeText help, std::vector<std::u16string> rows,
                         PopupOk ok = PopupOk::kChoosesNothing);

}  // namespace setupapp
