#include "engine/textscreen/colours.h"

#include <algorithm>
#include <array>
#include <utility>

#include "engine/core/hooks.h"

namespace engine {
namespace {

constexpr ControlColours kDefaultColours = {
    .background = kOnLightGrey,
    .foreground = kTextDarkGrey,
    .current_background = kOnLightGrey,
    .current_foreground = kTextBlue,
    .focused_background = kOnLightGrey,
    .focused_foreground = kTextWhite,
    .normal_background = kOnLightGrey,
    .normal_foreground = kTextBlue,
    .prompt_background = kOnLightGrey,
    .focused_prompt = kTextWhite,
    .normal_prompt = kTextBlue,
    .editing_background = kOnBlue,
    .editing_foreground = kTextWhite,
    .popup_foreground = kTextWhite,
    .popup_background = kOnBlue,
};

constexpr std::u16string_view kSequenceStart = u"\x1b[";
constexpr size_t kMaxSequenceLength = 11;
constexpr Attribute kBrightBit = 0x08;
constexpr int kBackgroundShift = 4;

// The ANSI codes of the eight colours, in UEFI's order.
using ColourCodes = std::array<uint8_t, 8>;
constexpr ColourCodes kForegroundCodes = {30, 34, 32, 36, 31, 35, 33, 37};
constexpr ColourCodes kBackgroundCodes = {40, 44, 42, 46, 41, 45, 43, 47};

// An unknown code is black.
Attribute ColourNumber(const ColourCodes& codes, uint8_t code) {
  const auto found = std::find(codes.begin(), codes.end(), code);
  return found == codes.end() ? 0 : static_cast<Attribute>(found - codes.begin());
}

}  // namespace

ControlColours GetControlColors() { return CallHookWithArgs(HOOK_GET_CONTROL_COLORS); }

ControlColours GetDefaultColors() {
  const ScopedDefaultColours* innermost = ScopedDefaultColours::Current();
  return innermost ? innermost->colours() : kDefaultColours;
}

ScopedDefaultColours::ScopedDefaultColours(const ControlColours& colours)
    : colours_(colours), previous_(std::exchange(current_, this)) {}

ScopedDefaultColours::~ScopedDefaultColours() { current_ = previous_; }

Attribute ColourSequence::ApplyTo(Attribute base) const {
  int result = base;
  if (background != kAbsent) {
    result = (result & kForegroundMask) | ColourNumber(kBackgroundCodes, background) << kBackgroundShift;
  }
  if (foreground != kAbsent) result = (result & kBackgroundMask) | ColourNumber(kForegroundCodes, foreground);
  if (intensity != kAbsent) result = (result & ~kBrightBit) | (intensity != 0 ? kBrightBit : 0);
  return static_cast<Attribute>(result);
}

std::optional<ColourSequence> ParseAnsiColorSequence(std::u16string_view text) {
  if (!text.starts_with(kSequenceStart)) return std::nullopt;

  ColourSequence sequence;
  uint8_t number = ColourSequence::kAbsent;
  int separators = 0;
  for (size_t i = kSequenceStart.size(); i < std::min(text.size(), kMaxSequenceLength); ++i) {
    const char16_t character = text[i];
    if (character == u'm') {
      sequence.background = number;
      sequence.length = i + 1;
      return sequence;
    }
    if (character == u';') {
      ++separators;
      if (separators == 1) sequence.intensity = std::exchange(number, ColourSequence::kAbsent);
      if (separators == 2) sequence.foreground = std::exchange(number, ColourSequence::kAbsent);
    } else if (character >= u'0' && character <= u'9') {
      // A long number is no colour code, and must not wrap round into one.
      const int tens = number == ColourSequence::kAbsent ? 0 : number * 10;
      number = static_cast<uint8_t>(std::min(tens + (character - u'0'), ColourSequence::kAbsent - 1));
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace engine
