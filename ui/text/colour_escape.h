// The escape sequences that change the colour in the middle of a text.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "ui/core/geometry.h"

namespace ui {

struct ColourEscape {
  size_t length;
  std::optional<Colour> colour;  // None when the sequence has no number between two semicolons.
};

// The sequence that `text` starts with: ESC "[;31;m", or the same with "\x1b" spelt out.
std::optional<ColourEscape> ParseColourEscape(std::u16string_view text);

}  // namespace ui
