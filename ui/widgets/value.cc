#include "ui/widgets/value.h"

#include <algorithm>

#include "uefi/bytes.h"
#include "uefi/text.h"

namespace ui {
namespace {

constexpr unsigned kHexadecimalRadix = 16;
constexpr size_t kFieldDigits = 2;
constexpr size_t kYearDigits = 4;

bool IsTextKind(VALUE_KIND kind) {
  return kind == VALUE_KIND_STRING || kind == VALUE_KIND_PASSWORD || kind == VALUE_KIND_TEXT ||
         kind == VALUE_KIND_MARKER;
}

bool IsClockKind(VALUE_KIND kind) {
  return kind == VALUE_KIND_DATE || kind == VALUE_KIND_TIME || kind == VALUE_KIND_TIME_HM;
}

std::u16string Field(unsigned number) { return uefi::ToDecimal(number, kFieldDigits); }

std::u16string DateToText(const EFI_TIME& date) {
  return Field(date.Month) + u'/' + Field(date.Day) + u'/' + uefi::ToDecimal(date.Year, kYearDigits);
}

std::optional<uint64_t> DecimalTextToValue(std::u16string_view text) {
  text.remove_prefix(std::min(text.find_first_not_of(u" \t"), text.size()));
  const bool negative = text.starts_with(u'-');
  if (negative || text.starts_with(u'+')) text.remove_prefix(1);

  const std::u16string_view digits(text.begin(), std::ranges::find_if_not(text, uefi::IsDigit));
  if (digits.empty()) return 0;
  const std::optional<uint64_t> magnitude = uefi::ParseUnsigned(digits);
  if (!magnitude || !negative) return magnitude;
  if (*magnitude > static_cast<uint64_t>(INT64_MIN)) return std::nullopt;
  return -*magnitude;
}

}  // namespace

WidgetValue WidgetValue::FromBytes(std::span<const uint8_t> bytes, VALUE_KIND kind) {
  if (IsTextKind(kind)) return ByteReader(bytes).Ucs2Field(bytes.size());
  if (IsClockKind(kind)) {
    EFI_TIME time{};
    uefi::StoreBytes(MutableBytesOf(time), 0, bytes.first(std::min(bytes.size(), sizeof(time))));
    return time;
  }
  return ReadValueByKind(ByteReader(bytes).Unsigned(bytes.size()), kind);
}

bool WidgetValue::operator==(const WidgetValue& other) const {
  return content_.index() == other.content_.index() && number() == other.number() && text() == other.text() &&
         std::ranges::equal(BytesOf(time()), BytesOf(other.time())) && std::ranges::equal(ids(), other.ids());
}

uint64_t WidgetValue::number() const { return is_number() ? std::get<uint64_t>(content_) : 0; }

std::u16string_view WidgetValue::text() const {
  return is_text() ? std::get<std::u16string>(content_) : std::u16string_view();
}

EFI_TIME WidgetValue::time() const {
  const EFI_TIME* time = std::get_if<EFI_TIME>(&content_);
  return time ? *time : EFI_TIME{};
}

std::span<const uint16_t> WidgetValue::ids() const {
  const auto* ids = std::get_if<std::vector<uint16_t>>(&content_);
  return ids ? *ids : std::span<const uint16_t>();
}

void WidgetValue::Wipe() {
  if (auto* text = std::get_if<std::u16string>(&content_)) uefi::Wipe(*text);
  content_ = {};
}

uint64_t ReadValueByKind(uint64_t number, VALUE_KIND kind) {
  switch (kind) {
    case VALUE_KIND_U8:
    case VALUE_KIND_BOOLEAN:
      return static_cast<uint8_t>(number);
    case VALUE_KIND_U16:
    case VALUE_KIND_ONE_OF:
      return static_cast<uint16_t>(number);
    case VALUE_KIND_U32:
      return static_cast<uint32_t>(number);
    case VALUE_KIND_S8:
      return static_cast<int8_t>(number);
    case VALUE_KIND_S16:
      return static_cast<int16_t>(number);
    case VALUE_KIND_S32:
      return static_cast<int32_t>(number);
    default:
      return number;
  }
}

std::u16string IntegerToDecimalText(int64_t number) {
  return number < 0 ? u'-' + uefi::ToDecimal(-static_cast<uint64_t>(number)) : uefi::ToDecimal(number);
}

std::u16string NumberToText(uint64_t number, VALUE_KIND kind, DisplayBase base) {
  number = ReadValueByKind(number, kind);
  switch (base) {
    case DisplayBase::kSignedDecimal:
    case DisplayBase::kDecimal:
      return IsSignedKind(kind) ? IntegerToDecimalText(number) : uefi::ToDecimal(number);
    case DisplayBase::kHexadecimal:
      return uefi::ToHex(number);
  }
  return {};
}

std::u16string TimeToText(const EFI_TIME& time, VALUE_KIND kind) {
  const std::u16string text = Field(time.Hour) + u':' + Field(time.Minute);
  return kind == VALUE_KIND_TIME_HM ? text : text + u':' + Field(time.Second);
}

std::optional<std::u16string> ValueToText(const WidgetValue& value, VALUE_KIND kind, DisplayBase base) {
  if (!value) return std::nullopt;
  if (IsNumericKind(kind)) return NumberToText(value.number(), kind, base);
  if (kind == VALUE_KIND_BOOLEAN) return value.number() ? u"1" : u"0";
  if (kind == VALUE_KIND_DATE) return DateToText(value.time());
  if (IsClockKind(kind)) return TimeToText(value.time(), kind);
  if (value.is_text() && (IsTextKind(kind) || kind == VALUE_KIND_ONE_OF)) return std::u16string(value.text());
  return std::nullopt;
}

std::optional<uint64_t> HexTextToValue(std::u16string_view text) {
  return text.empty() ? 0 : uefi::ParseUnsigned(text, kHexadecimalRadix);
}

WidgetValue TextToValue(std::u16string_view text, VALUE_KIND kind, DisplayBase base) {
  if (kind == VALUE_KIND_STRING || kind == VALUE_KIND_ONE_OF || kind == VALUE_KIND_PASSWORD) return text;
  if (!IsNumericKind(kind)) return {};

  const bool decimal = base == DisplayBase::kSignedDecimal || base == DisplayBase::kDecimal;
  const std::optional<uint64_t> number = decimal ? DecimalTextToValue(text) : HexTextToValue(text);
  return number ? WidgetValue(*number) : WidgetValue();
}

uint16_t CountValueDigits(uint64_t number, DisplayBase base, VALUE_KIND kind) {
  return ReadValueByKind(number, kind) ? NumberToText(number, kind, base).size() : 0;
}

}  // namespace ui
