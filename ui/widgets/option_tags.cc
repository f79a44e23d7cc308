/*
 * Recognises a tag by its opening characters and the option's length, reads its hexadecimal fields
 * by offset, and cuts the text behind it to the number of characters that the tag gives. Both
 * parsers check the length before they read a field, and the helpers rely on that, since they do
 * no checking of their own.
 */
#include "ui/widgets/option_tags.h"

#include "uefi/text.h"
#include "ui/theme.h"

namespace ui {
namespace {

struct Field {
  size_t position;
  size_t digits;
};
constexpr Field kShownLength = {4, 2};

constexpr Field kTextColour = {7, 8};
constexpr Field kBackColour = {16, 8};
constexpr size_t kColourTagLength = 25;

constexpr size_t kOptionsWithMarkup = 3;
constexpr size_t kMarkupMode = 2;
constexpr size_t kMarkupColour = 7;
constexpr size_t kMarkupLength = 13;

// Only upper-case letters are digits; any other character counts as 0.
uint32_t ParseHexDigit(char16_t c) { return uefi::IsLower(c) ? 0 : uefi::HexDigitValue(c).value_or(0); }

uint32_t ReadField(std::u16string_view tag, Field field) {
  uint32_t number = 0;
  // Each digit shifts in four bits, so "1F" gives 1 * 16 + 15 = 31, and eight digits just fill the
  // 32 bits.
  for (const char16_t c : tag.substr(field.position, field.digits)) number = number << 4 | ParseHexDigit(c);
  return number;
}

std::u16string_view TextAfterTag(std::u16string_view option, size_t tag_length) {
  // A length greater than the remaining text is harmless: substr stops at the end of the option.
  return option.substr(tag_length, ReadField(option, kShownLength));
}

}  // namespace

std::optional<ColourTag> ParseColourFields(std::u16string_view option) {
  if (option.size() < kColourTagLength || !option.starts_with(u"[:C")) return std::nullopt;
  if (ReadField(option, kShownLength) == 0) return std::nullopt;
  return ColourTag{TextAfterTag(option, kColourTagLength), ReadField(option, kTextColour),
                   ReadField(option, kBackColour)};
}

std::optional<OptionMarkup> ParseOptionMarkup(const OptionList& list) {
  // The exact count also rules out an empty list, on which back() would be undefined.
  if (list.options.size() != kOptionsWithMarkup) return std::nullopt;
  const std::u16string_view option = list.options.back();
  if (option.size() < kMarkupLength || !option.starts_with(u"[:") || option[kMarkupLength - 1] != u']') {
    return std::nullopt;
  }
  return OptionMarkup{TextAfterTag(option, kMarkupLength), option[kMarkupColour] == u'R' ? kAccent : kWhite,
                      option[kMarkupMode] != u'N'};
}

}  // namespace ui
