#include "uefi/text.h"

namespace uefi {
namespace {

constexpr char16_t kLastAscii = 0x7F;

std::u16string ToDigits(uint64_t value, unsigned base, size_t min_digits) {
  std::u16string digits;
  for (; value != 0 || digits.size() < min_digits; value /= base)
    digits.push_back(u"0123456789ABCDEF"[value % base]);
  std::reverse(digits.begin(), digits.end());
  return digits;
}

template <class View>
bool SameLetters(View a, View b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char16_t x, char16_t y) { return ToUpper(x) == ToUpper(y); });
}

template <class View>
std::optional<uint64_t> ParseDigits(View text, unsigned base) {
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (const char16_t character : text) {
    const auto digit = HexDigitValue(character);
    if (!digit || *digit >= base) return std::nullopt;
    if (__builtin_mul_overflow(value, base, &value) || __builtin_add_overflow(value, *digit, &value))
      return std::nullopt;
  }
  return value;
}

template <class View>
std::vector<View> SplitAt(View text, typename View::value_type separator) {
  std::vector<View> pieces;
  for (size_t end; (end = text.find(separator)) != View::npos; text.remove_prefix(end + 1)) {
    pieces.push_back(text.substr(0, end));
  }
  pieces.push_back(text);
  return pieces;
}

template <class View>
View TrimBlanks(View text) {
  const auto is_blank = [](char16_t c) { return c == u' ' || c == u'\t'; };
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

std::u16string ToUcs2(std::string_view text) {
  std::u16string wide;
  for (const unsigned char character : text) wide.push_back(character);
  return wide;
}

std::string ToAscii(std::u16string_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (const char16_t character : text)
    narrow.push_back(character <= kLastAscii ? static_cast<char>(character) : '?');
  return narrow;
}

std::u16string ToUpper(std::u16string_view text) {
  std::u16string upper(text);
  for (char16_t& character : upper) character = ToUpper(character);
  return upper;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) { return SameLetters(a, b); }
bool EqualsIgnoringCase(std::string_view a, std::string_view b) { return SameLetters(a, b); }

std::u16string ToDecimal(uint64_t value, size_t min_digits) { return ToDigits(value, 10, min_digits); }
std::u16string ToHex(uint64_t value, size_t min_digits) { return ToDigits(value, 16, min_digits); }

std::optional<uint64_t> ParseUnsigned(std::u16string_view text, unsigned base) {
  return ParseDigits(text, base);
}
std::optional<uint64_t> ParseUnsigned(std::string_view text, unsigned base) {
  return ParseDigits(text, base);
}

std::vector<std::u16string_view> Split(std::u16string_view text, char16_t separator) {
  return SplitAt(text, separator);
}
std::vector<std::string_view> Split(std::string_view text, char separator) {
  return SplitAt(text, separator);
}

std::u16string_view Trim(std::u16string_view text) { return TrimBlanks(text); }
std::string_view Trim(std::string_view text) { return TrimBlanks(text); }

void CopyTruncated(std::u16string_view text, std::span<char16_t> buffer) {
  if (buffer.empty()) return;
  buffer[text.copy(buffer.data(), buffer.size() - 1)] = 0;
}

}  // namespace uefi
