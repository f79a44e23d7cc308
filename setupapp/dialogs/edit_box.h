// The box that asks for one line of text.
#pragma once

#include <optional>
#include <string>

#include "setupapp/nodes/node.h"

namespace setupapp {

// Waits for the text, which starts as `text`; nothing after "Cancel" or Escape. A label names the field.
std::optional<std::u16string> RunEditBox(NodeText title, NodeText prompt, std::u16string_view text,
                                         uint16_t maximum_length,
                                         std::optional<NodeText> label = std::nullopt);

}  // namespace setupapp
