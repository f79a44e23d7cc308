// What a widget shows or edits: the value, its kind, the model that bounds it, and its text form.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "uefi/base.h"

namespace ui {

enum VALUE_KIND : uint8_t {
  VALUE_KIND_NONE = 0,
  VALUE_KIND_U8 = 101,
  VALUE_KIND_U16,
  VALUE_KIND_U32,
  VALUE_KIND_U64,
  VALUE_KIND_STRING,
  VALUE_KIND_ONE_OF,  // an index into the model's options
  VALUE_KIND_BOOLEAN,
  VALUE_KIND_DATE,
  VALUE_KIND_TIME,
  VALUE_KIND_S8,
  VALUE_KIND_S16,
  VALUE_KIND_S32,
  VALUE_KIND_S64,
  VALUE_KIND_PASSWORD,
  VALUE_KIND_TEXT,     // display only
  VALUE_KIND_TIME_HM,  // a time without its seconds
  VALUE_KIND_MARKER,   // the display-only text of a row's marker
};

constexpr bool IsUnsignedKind(VALUE_KIND kind) { return kind >= VALUE_KIND_U8 && kind <= VALUE_KIND_U64; }
constexpr bool IsSignedKind(VALUE_KIND kind) { return kind >= VALUE_KIND_S8 && kind <= VALUE_KIND_S64; }
constexpr bool IsNumericKind(VALUE_KIND kind) { return IsUnsignedKind(kind) || IsSignedKind(kind); }

enum MODEL_KIND : uint8_t {
  MODEL_KIND_NONE = 0,
  MODEL_KIND_STRING_RANGE = 201,
  MODEL_KIND_OPTION_LIST,
  MODEL_KIND_OPTION_ITEM,
  MODEL_KIND_RANGE_S8,
  MODEL_KIND_RANGE_S16,
  MODEL_KIND_RANGE_S32,
  MODEL_KIND_RANGE_S64,
  MODEL_KIND_RANGE_U8,
  MODEL_KIND_RANGE_U16,
  MODEL_KIND_RANGE_U32,
  MODEL_KIND_RANGE_U64,
  MODEL_KIND_PROGRESS,  // has no record
};

// The display flags of an IFR numeric question.
enum class DisplayBase : uint8_t { kSignedDecimal = 0x00, kDecimal = 0x10, kHexadecimal = 0x20 };

// Nothing, a number (also an option index or a boolean), a text, a date or time, or a list of row ids.
class WidgetValue {
 public:
  WidgetValue() = default;
  WidgetValue(std::integral auto number) : content_(static_cast<uint64_t>(number)) {}
  WidgetValue(std::u16string text) : content_(std::move(text)) {}
  WidgetValue(std::u16string_view text) : content_(std::u16string(text)) {}
  WidgetValue(const char16_t* text) : content_(std::u16string(text)) {}
  WidgetValue(const EFI_TIME& time) : content_(time) {}
  WidgetValue(std::vector<uint16_t> ids) : content_(std::move(ids)) {}

  // The value of that kind in a question's storage. Missing bytes count as 0.
  static WidgetValue FromBytes(std::span<const uint8_t> bytes, VALUE_KIND kind);

  explicit operator bool() const { return !std::holds_alternative<std::monostate>(content_); }
  bool operator==(const WidgetValue& other) const;
  bool is_number() const { return std::holds_alternative<uint64_t>(content_); }
  bool is_text() const { return std::holds_alternative<std::u16string>(content_); }

  // Each is zero or empty when the value is something else. Signed numbers are in two's complement.
  uint64_t number() const;
  std::u16string_view text() const;
  EFI_TIME time() const;
  std::span<const uint16_t> ids() const;

  // Overwrites a secret text and leaves no value.
  void Wipe();

 private:
  std::variant<std::monostate, uint64_t, std::u16string, EFI_TIME, std::vector<uint16_t>> content_;
};

struct StringRange {
  uint16_t minimum_length = 0;
  uint16_t maximum_length = 0;
};

struct OptionList {
  std::vector<std::u16string> options;
  std::optional<std::u16string> display_text{};  // shown in place of the current option
};

// The bounds of a signed kind are sign-extended, like the values that they bound.
struct NumberRange {
  uint64_t minimum = 0;
  uint64_t maximum = 0;
  uint64_t step = 0;
  DisplayBase base = DisplayBase::kSignedDecimal;
};

using ValueModel = std::variant<std::monostate, StringRange, OptionList, NumberRange>;

// Cuts `number` to the width of a numeric kind and widens it again by the kind's sign.
uint64_t ReadValueByKind(uint64_t number, VALUE_KIND kind);

std::u16string IntegerToDecimalText(int64_t number);
// Hexadecimal is in upper case, without a prefix. An unknown base gives an empty text.
std::u16string NumberToText(uint64_t number, VALUE_KIND kind, DisplayBase base);
// "HH:MM:SS", or "HH:MM" for VALUE_KIND_TIME_HM.
std::u16string TimeToText(const EFI_TIME& time, VALUE_KIND kind);
// Nothing when there is no value or the kind has no text form. Dates are "MM/DD/YYYY".
std::optional<std::u16string> ValueToText(const WidgetValue& value, VALUE_KIND kind,
                                          DisplayBase base = DisplayBase::kSignedDecimal);

// Nothing when a character is no hexadecimal digit or the number needs more than 64 bits.
std::optional<uint64_t> HexTextToValue(std::u16string_view text);
// A 64-bit number, which the caller narrows, or a copy of an editable text. Decimal reading stops at the
// first character that is no digit. No value when the text does not fit or the kind cannot be typed.
WidgetValue TextToValue(std::u16string_view text, VALUE_KIND kind, DisplayBase base);

// The characters that `number` takes, its minus sign included; 0 for the number 0.
uint16_t CountValueDigits(uint64_t number, DisplayBase base, VALUE_KIND kind);

}  // namespace ui
