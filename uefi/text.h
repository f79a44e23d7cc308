// Small operations on UCS-2 and ASCII text.
#pragma once

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "uefi/base.h"

namespace uefi {

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
constexpr bool IsUpper(char16_t c) { return c >= u'A' && c <= u'Z'; }
constexpr bool IsLower(char16_t c) { return c >= u'a' && c <= u'z'; }
constexpr bool IsLetter(char16_t c) { return IsUpper(c) || IsLower(c); }
constexpr bool IsPrintableAscii(char16_t c) { return c >= u' ' && c <= u'~'; }
constexpr char16_t ToUpper(char16_t c) { return IsLower(c) ? c - u'a' + u'A' : c; }
constexpr char16_t ToLower(char16_t c) { return IsUpper(c) ? c - u'A' + u'a' : c; }

constexpr std::optional<uint8_t> HexDigitValue(char16_t c) {
  if (IsDigit(c)) return c - u'0';
  if (ToUpper(c) >= u'A' && ToUpper(c) <= u'F') return ToUpper(c) - u'A' + 10;
  return std::nullopt;
}

std::u16string ToUcs2(std::string_view text);

// Characters beyond ASCII become '?'.
std::string ToAscii(std::u16string_view text);

// These know the case of ASCII letters only.
std::u16string ToUpper(std::u16string_view text);
bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Upper-case digits, with leading zeros up to `min_digits`.
std::u16string ToDecimal(uint64_t value, size_t min_digits = 1);
std::u16string ToHex(uint64_t value, size_t min_digits = 1);

// The number that the whole text spells; nothing for an empty text, another character or an overflow.
std::optional<uint64_t> ParseUnsigned(std::u16string_view text, unsigned base = 10);
std::optional<uint64_t> ParseUnsigned(std::string_view text, unsigned base = 10);

// The pieces between separators, empty ones included.
std::vector<std::u16string_view> Split(std::u16string_view text, char16_t separator);
std::vector<std::string_view> Split(std::string_view text, char separator);

// Without blanks at either end.
std::u16string_view Trim(std::u16string_view text);
std::string_view Trim(std::string_view text);

// Copies as much as fits into a caller's buffer, always with a NUL.
void CopyTruncated(std::u16string_view text, std::span<char16_t> buffer);

}  // namespace uefi
