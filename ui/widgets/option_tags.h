// The two tags by which a driver colours the text of an option. Both have fields at fixed positions.
#pragma once

#include <optional>
#include <string_view>

#include "ui/core/geometry.h"
#include "ui/widgets/value.h"

namespace ui {

// "[:C 05 FF00FF00 FF000000]Hello": the number of characters to show, their colour and their background.
struct ColourTag {
  std::u16string_view text;
  Colour text_colour;
  Colour back_colour;
};

// "[:D 07 R    ]Warning", as the third of three options. It is no choice itself; unless its mode is 'N',
// the selector shows this text, in red for 'R', in place of the current option.
struct OptionMarkup {
  std::u16string_view text;
  Colour text_colour;
  bool display_only;
};

// A text that ends inside its tag has none, and so has a colour tag that would show no character. The results
// point into the option's text.
std::optional<ColourTag> ParseColourFields(std::u16string_view option);
std::optional<OptionMarkup> ParseOptionMarkup(const OptionList& list);

}  // namespace ui
