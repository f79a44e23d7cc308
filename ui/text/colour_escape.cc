/*
 * Recognises a colour sequence at the start of a text; one that names no colour still gets its
 * length, so that the caller can drop it.
 */
#include "ui/text/colour_escape.h"

namespace ui {
namespace {

constexpr std::u16string_view kIntroducers[] = {u"\x1b[", u"\\x1b["};
// Between the introducer and the closing 'm'.
constexpr size_t kMaxParameterLength = 8;

constexpr int kFirstCode = 30;
constexpr Colour kColours[] = {
    0xFF000000, 0xFFFF0037, 0xFF178918, 0xFFFFF100, 0xFF5BEBE5, 0xFFF421CC, 0xFF08E0E0, 0xFF9E9E9E,
    0xFF101010, 0xFF1010FF, 0xFF10FF10, 0xFF10FFFF, 0xFFFF1010, 0xFFFF10F0, 0xFFFFFF10, 0xFFFFFFFF,
};

std::optional<Colour> ColourOf(std::u16string_view parameters) {
  const size_t first = parameters.find(u';');
  if (first == parameters.npos) return std::nullopt;
  const size_t second = parameters.find(u';', first + 1);
  if (second == parameters.npos || second == first + 1) return std::nullopt;

  // At most six digits fit between the semicolons, so the number cannot overflow.
  int code = 0;
  for (const char16_t digit : parameters.substr(first + 1, second - first - 1)) {
    if (digit < u'0' || digit > u'9') break;
    code = code * 10 + (digit - u'0');
  }
  const int row = code - kFirstCode;
  // Codes 30 to 45 have a row, so 31 gives 0xFFFF0037. Any other number falls back to row 0.
  return kColours[row >= 0 && row < std::ssize(kColours) ? row : 0];
}

}  // namespace

std::optional<ColourEscape> ParseColourEscape(std::u16string_view text) {
  for (const std::u16string_view introducer : kIntroducers) {
    if (!text.starts_with(introducer)) continue;
    // One unit more than the parameters, for the 'm'. In ESC "[;31;m" it is found at 4, so the
    // length is 2 + 4 + 1 = 7.
    const std::u16string_view rest = text.substr(introducer.size(), kMaxParameterLength + 1);
    const size_t end = rest.find(u'm');
    if (end != rest.npos) return ColourEscape{introducer.size() + end + 1, ColourOf(rest.substr(0, end))};
  }
  return std::nullopt;
}

}  // namespace ui
