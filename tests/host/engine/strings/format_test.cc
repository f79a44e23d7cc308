/*
 * Checks text formatting, number parsing and the removal of terminal escape sequences by comparing
 * results with literal text. Besides the ordinary conversions it covers missing arguments, huge
 * widths, short buffers and sequences that are cut off.
 */
#include "engine/strings/format.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(FormatText, WritesEachConversion) {
  constexpr EFI_GUID kGuid = "8A91B1E1-56C7-0ADC-0BEB-1C2CA1729EFF"_guid;
  // Without `l` a number is cut to 32 bits, so 0x100000005 prints as 5. Zero padding goes behind
  // the sign, and a width never shortens a number. An unknown conversion prints its letter and
  // takes no argument, which leaves 50 for the %d.
  const std::pair<std::u16string, std::u16string> cases[] = {
      {FormatText(u"%04x|%X|%x", 31, 0xABC, -1), u"001f|ABC|ffffffff"},
      {FormatText(u"%5d|%05i|%2d|%*d", -12, -12, 1234, 3, 7), u"  -12|-0012|1234|  7"},
      {FormatText(u"%lx|%x|%ld", 0x100000005, 0x100000005, INT64_MIN), u"100000005|5|-9223372036854775808"},
      {FormatText(u"%s %a %9S%c", u"wide", "narrow", std::string("too"), u'!'), u"wide narrow too!"},
      {FormatText(u"%g", kGuid), u"8a91b1e1-56c7-0adc-0beb-1c2ca1729eff"},
      {FormatText(u"%G", kGuid), u"8A91B1E1-56C7-0ADC-0BEB-1C2CA1729EFF"},
      {FormatText(u"%r, %r, %r", EFI_SUCCESS, EFI_INVALID_LANGUAGE, EFI_ERROR_BIT | 29),
       u"EFI_SUCCESS, EFI_INVALID_LANGUAGE, Status Code(1D)"},
      {FormatText(u"%p%03u %d%%", 50), u"pu 50%"},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
}

TEST(FormatText, SurvivesAFormatFromAnotherDriver) {
  // A conversion without an argument yields nothing, and so does a lone % at the end.
  EXPECT_EQ(FormatText(u"Option %s #%d %g%", 1), u"Option  # ");
  EXPECT_LT(FormatText(u"%99999999999999999999d", 1).size(), 2000u);
}

TEST(FormatText, CountsTheBufferInCharacters) {
  char16_t buffer[5];
  // Five characters hold four and the terminator. The result counts what was written, not what the
  // whole text would need.
  EXPECT_EQ(FormatTextInto(buffer, u"ab%d", 12345), 4u);
  EXPECT_EQ(std::u16string(buffer), u"ab12");
  EXPECT_EQ(FormatTextInto(std::span(buffer, 1), u"ab"), 0u);
  EXPECT_EQ(buffer[0], u'\0');
}

TEST(StringToNumber, StopsAtTheFirstOtherCharacter) {
  EXPECT_EQ(StringToNumber(u"-25", NumberBase::kSignedDecimal), uint64_t(-25));
  // A minus sign is a digit of no base but the signed one, so parsing stops at once with 0.
  EXPECT_EQ(StringToNumber(u"-25", NumberBase::kDecimal), 0u);
  EXPECT_EQ(StringToNumber(u"12a", NumberBase::kDecimal), 12u);
  EXPECT_EQ(StringToNumber(u"1fz", NumberBase::kHexadecimal), 31u);
}

TEST(StripEscapeSequences, LeavesOutBothSpellings) {
  // The second sequence is spelled out as a backslash and `x1b`. An escape character without a
  // bracket is ordinary text and stays.
  EXPECT_EQ(StripEscapeSequences(u"\x1b[1;31m\\x1b[0mwarm \x1bm\x1b[0m"), u"warm \x1bm");
  EXPECT_EQ(StripEscapeSequences(u"cut\x1b[3"), u"cut");
}

}  // namespace
}  // namespace engine
