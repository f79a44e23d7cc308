/*
 * Checks the conversions between stored bytes, widget values and text, without any widget or
 * screen. The value's kind decides width and sign, and the display base decides how digits are
 * written and read. Input that does not fit must give no value instead of a wrapped one.
 */
#include "ui/widgets/value.h"

#include <gtest/gtest.h>

#include "uefi/text.h"

namespace ui {
namespace {

using enum DisplayBase;

TEST(ValueText, ShowsEachKind) {
  constexpr EFI_TIME kMoment = {.Year = 2024, .Month = 3, .Day = 9, .Hour = 7, .Minute = 5};
  const struct {
    WidgetValue value;
    VALUE_KIND kind;
    DisplayBase base;
    const char* text;
  } cases[] = {
      {0x80, VALUE_KIND_S8, kDecimal, "-128"},
      {0x1ff, VALUE_KIND_U8, kHexadecimal, "FF"},
      {255, VALUE_KIND_U8, DisplayBase{7}, ""},
      {UINT64_MAX, VALUE_KIND_U64, kSignedDecimal, "18446744073709551615"},
      {INT64_MIN, VALUE_KIND_S64, kSignedDecimal, "-9223372036854775808"},
      {2, VALUE_KIND_BOOLEAN, kDecimal, "1"},
      {kMoment, VALUE_KIND_DATE, kDecimal, "03/09/2024"},
      {kMoment, VALUE_KIND_TIME, kDecimal, "07:05:00"},
      {kMoment, VALUE_KIND_TIME_HM, kDecimal, "07:05"},
      {u"P", VALUE_KIND_MARKER, kDecimal, "P"},
      {1, VALUE_KIND_ONE_OF, kDecimal, "none"},
      {{}, VALUE_KIND_U8, kDecimal, "none"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(uefi::ToAscii(ValueToText(c.value, c.kind, c.base).value_or(u"none")), c.text);
  }
}

TEST(ValueText, ReadsNumbersAndRefusesThoseThatWouldWrap) {
  const struct {
    const char16_t* text;
    DisplayBase base;
    WidgetValue value;
  } cases[] = {
      {u"1f", kHexadecimal, 31},
      {u"", kHexadecimal, 0},
      {u"1G", kHexadecimal, {}},
      {u"10000000000000001", kHexadecimal, {}},
      {u"12abc", kDecimal, 12},
      {u" -7", kSignedDecimal, -7},
      {u"18446744073709551615", kDecimal, UINT64_MAX},
      {u"18446744073709551617", kDecimal, {}},
      {u"-18446744073709551615", kSignedDecimal, {}},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(TextToValue(c.text, VALUE_KIND_U64, c.base) == c.value) << uefi::ToAscii(c.text);
  }
  EXPECT_FALSE(TextToValue(u"shown only", VALUE_KIND_TEXT, kDecimal));
}

TEST(ValueText, CountsDigits) {
  // Zero counts as no digits, and a minus sign counts as one.
  EXPECT_EQ(CountValueDigits(0, kSignedDecimal, VALUE_KIND_S8), 0);
  EXPECT_EQ(CountValueDigits(-5, kSignedDecimal, VALUE_KIND_S8), 2);
  EXPECT_EQ(CountValueDigits(255, kHexadecimal, VALUE_KIND_U8), 2);
}

TEST(Value, ComesFromStorageOfAnyLength) {
  // Numbers are little-endian: fe ff is -2 as S16, and a lone 'A' is widened with zeros to 65. The
  // text drops the odd fifth byte, and a date cut short still yields its year, 0x0041.
  const uint8_t bytes[] = {'A', 0, 0xfe, 0xff, 'B'};
  EXPECT_EQ(WidgetValue::FromBytes(std::span(bytes).subspan(2, 2), VALUE_KIND_S16).number(), uint64_t(-2));
  EXPECT_EQ(WidgetValue::FromBytes(std::span(bytes, 1), VALUE_KIND_U32).number(), 65u);
  EXPECT_TRUE(WidgetValue::FromBytes(bytes, VALUE_KIND_STRING).text() == u"A\xfffe");
  EXPECT_EQ(WidgetValue::FromBytes(bytes, VALUE_KIND_DATE).time().Year, 65);
}

}  // namespace
}  // namespace ui
