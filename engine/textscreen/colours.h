// Text attributes, the colours of the text-mode controls, and colour escape sequences.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

// A UEFI text attribute: the foreground in bits 0-3, the background in bits 4-6.
using Attribute = uint8_t;

inline constexpr Attribute kForegroundMask = 0x0F;
inline constexpr Attribute kBackgroundMask = 0xF0;

inline constexpr Attribute kKeepAttribute = 0x00;  // text drawn in it keeps the cells' colours
inline constexpr Attribute kTextBlue = 0x01;
inline constexpr Attribute kTextCyan = 0x03;
inline constexpr Attribute kTextLightGrey = 0x07;
inline constexpr Attribute kTextDarkGrey = 0x08;
inline constexpr Attribute kTextWhite = 0x0F;
inline constexpr Attribute kOnBlack = 0x00;
inline constexpr Attribute kOnBlue = 0x10;
inline constexpr Attribute kOnGreen = 0x20;
inline constexpr Attribute kOnRed = 0x40;
inline constexpr Attribute kOnLightGrey = 0x70;

// The answer of HOOK_GET_CONTROL_COLORS, with the position of each colour in that hook's list.
struct ControlColours {
  Attribute background;          // 1
  Attribute foreground;          // 2
  Attribute current_background;  // 3: the menu bar's current entry
  Attribute current_foreground;  // 4
  Attribute focused_background;  // 5
  Attribute focused_foreground;  // 6
  Attribute normal_background;   // 7
  Attribute normal_foreground;   // 8
  Attribute prompt_background;   // 9
  Attribute focused_prompt;      // 10
  Attribute normal_prompt;       // 11
  Attribute editing_background;  // 12
  Attribute editing_foreground;  // 13
  Attribute popup_foreground;    // 14: also the menu bar's other entries
  Attribute popup_background;    // 15
};

// Dispatches HOOK_GET_CONTROL_COLORS.
ControlColours GetControlColors();

// The member of that hook.
ControlColours GetDefaultColors();

// Replaces the default colours while it lives, so that new controls take their frame's background. It owns
// the colours in force from its construction to its destruction; the innermost one wins.
class ScopedDefaultColours {
 public:
  explicit ScopedDefaultColours(const ControlColours& colours);
  ~ScopedDefaultColours();
  ScopedDefaultColours(const ScopedDefaultColours&) = delete;
  ScopedDefaultColours& operator=(const ScopedDefaultColours&) = delete;

  // The innermost one, or null.
  static const ScopedDefaultColours* Current() { return current_; }
  const ControlColours& colours() const { return colours_; }

 private:
  static inline const ScopedDefaultColours* current_ = nullptr;

  const ControlColours colours_;
  const ScopedDefaultColours* const previous_;
};

// ESC [ intensity ; foreground ; background m. The last number is always the background.
struct ColourSequence {
  static constexpr uint8_t kAbsent = 0xFF;

  size_t length = 0;  // in characters, from the ESC to the 'm'
  uint8_t intensity = kAbsent;
  uint8_t foreground = kAbsent;
  uint8_t background = kAbsent;

  // `base` with the parts replaced that the sequence gives.
  Attribute ApplyTo(Attribute base) const;
};

// The colour sequence that `text` starts with, if any.
std::optional<ColourSequence> ParseAnsiColorSequence(std::u16string_view text);

}  // namespace engine
