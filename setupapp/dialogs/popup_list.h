// A list from which the user picks one row.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "setupapp/nodes/node.h"

namespace setupapp {

struct PopupChoice {
  std::optional<size_t> row;  // none after either button, or Escape
  bool escaped = false;
};

// Waits for the choice. Without rows it says that there is nothing to choose.
PopupChoice RunPopupList(NodeText title, NodeText help, std::vector<std::u16string> rows);

}  // namespace setupapp
