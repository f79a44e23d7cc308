// The colours of the board's texts, as the escape sequences that a label understands.
#pragma once

#include <string_view>

namespace setupapp {

inline constexpr std::u16string_view kLabelMarkup = u"\x1b[;37;m";
inline constexpr std::u16string_view kValueMarkup = u"\x1b[;45;m";
inline constexpr std::u16string_view kAlertMarkup = u"\x1b[;42;m";

}  // namespace setupapp
