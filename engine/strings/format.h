// The formatter behind every computed text, and other small text utilities.
#pragma once

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "uefi/base.h"

namespace engine {

// One argument of FormatText. Formats come from string packages, other drivers' too, so a
// conversion that does not fit its argument, or has none, writes nothing.
struct FormatArgument {
  template <typename T>
  requires std::integral<T> || std::is_enum_v<T> FormatArgument(T number)
      : value(static_cast<uint64_t>(number)) {}
  FormatArgument(std::u16string_view text) : value(text) {}
  FormatArgument(std::string_view text) : value(text) {}
  FormatArgument(const std::u16string& text) : value(std::u16string_view(text)) {}
  FormatArgument(const std::string& text) : value(std::string_view(text)) {}
  FormatArgument(const char16_t* text) : value(std::u16string_view(text ? text : u"")) {}
  FormatArgument(const char* text) : value(std::string_view(text ? text : "")) {}
  FormatArgument(const EFI_GUID& guid) : value(&guid) {}

  std::variant<uint64_t, std::u16string_view, std::string_view, const EFI_GUID*> value;
};

std::u16string FormatArguments(std::u16string_view format, std::span<const FormatArgument> arguments);

// Not printf: %s, %S and %a a string, %c a character, %g and %G a GUID, %r a status, %d %i %x %X a
// 32-bit number (64-bit after 'l') with an optional '0' flag and a width (digits or '*').
// Any other letter is written as itself.
template <typename... Args>
std::u16string FormatText(std::u16string_view format, const Args&... args) {
  const std::initializer_list<FormatArgument> arguments = {FormatArgument(args)...};
  return FormatArguments(format, arguments);
}

// The same into `buffer`, cut to fit and ended with NUL. Returns the characters before the NUL.
template <typename... Args>
size_t FormatTextInto(std::span<char16_t> buffer, std::u16string_view format, const Args&... args) {
  if (buffer.empty()) return 0;
  const size_t length = FormatText(format, args...).copy(buffer.data(), buffer.size() - 1);
  buffer[length] = u'\0';
  return length;
}

enum class NumberBase : uint8_t { kDecimal = 10, kHexadecimal = 16, kSignedDecimal = 32 };

// Reads digits up to the first other character. Overflow wraps.
uint64_t StringToNumber(std::u16string_view text, NumberBase base);

// Leaves out the colour sequences ESC [ ... m, also where the ESC is spelt out as \x1b.
std::u16string StripEscapeSequences(std::u16string_view text);

}  // namespace engine
