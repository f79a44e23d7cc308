#include "engine/ifr/operators.h"

#include <algorithm>
#include <array>

#include "engine/core/firmware.h"
#include "engine/ifr/config_string.h"
#include "uefi/protocols/unicode_collation.h"
#include "uefi/text.h"

namespace engine {
namespace {

using enum IfrOpcode;
using Text = std::u16string_view;

// Catenating a text with itself doubles it, so a short expression could otherwise use up all memory.
constexpr size_t kMaxTextLength = 0x4000;
constexpr uint64_t kShiftMask = 63;

enum NumberFormat : uint8_t { kUnsignedDecimal, kSignedDecimal, kLowerCaseHex, kUpperCaseHex };
enum FindFormat : uint8_t { kCaseSensitive, kCaseInsensitive };
enum SpanFlags : uint8_t { kFirstMatching, kFirstNonMatching };

Outcome TextToNumber(Text text) {
  constexpr Text kHexPrefix = u"0X";
  const std::u16string upper = uefi::ToUpper(text);
  const size_t prefix = upper.find(kHexPrefix);
  if (prefix == Text::npos) return IFR_VALUE::Number(0);

  uint64_t number = 0;
  const size_t digits =
      HexStringToBuffer(Text(upper).substr(prefix + kHexPrefix.size()), MutableBytesOf(number));
  if (digits > 2 * sizeof(number)) return EFI_BUFFER_TOO_SMALL;
  return IFR_VALUE::Number(number);
}

Outcome NumberToText(uint64_t number, uint8_t format) {
  switch (format) {
    case kUnsignedDecimal:
    case kSignedDecimal:
      return IFR_VALUE::Text(static_cast<int64_t>(number) < 0 ? u"-" + uefi::ToDecimal(-number)
                                                              : uefi::ToDecimal(number));
    case kLowerCaseHex:
      return IFR_VALUE::Text(ToConfigHex(number));
    case kUpperCaseHex:
      return IFR_VALUE::Text(uefi::ToHex(number));
    default:
      return EFI_UNSUPPORTED;
  }
}

Outcome ChangeCase(IfrOp op, std::u16string text) {
  EFI_UNICODE_COLLATION_PROTOCOL* collation = LocateUnicodeCollation();
  if (!collation) return EFI_NOT_FOUND;
  (op.Is(kToLower) ? collation->StrLwr : collation->StrUpr)(collation, text.data());
  return IFR_VALUE::Text(std::move(text));
}

Outcome Match(const std::u16string& pattern, const std::u16string& text) {
  EFI_UNICODE_COLLATION_PROTOCOL* collation = LocateUnicodeCollation();
  if (!collation) return EFI_NOT_FOUND;
  return IFR_VALUE::Boolean(collation->MetaiMatch(collation, text.c_str(), pattern.c_str()));
}

Outcome Find(Text text, Text wanted, uint64_t start, uint8_t format) {
  if (format == kCaseSensitive) return IFR_VALUE::Number(text.find(wanted, start));
  if (format == kCaseInsensitive)
    return IFR_VALUE::Number(uefi::ToUpper(text).find(uefi::ToUpper(wanted), start));
  return EFI_UNSUPPORTED;
}

Text Token(Text text, Text delimiter, uint64_t index) {
  if (delimiter.empty()) return index == 0 ? text : Text();
  for (; index > 0; --index) {
    const size_t cut = text.find(delimiter);
    if (cut == Text::npos) return {};
    text.remove_prefix(cut + delimiter.size());
  }
  return text.substr(0, text.find(delimiter));
}

// `ranges` holds pairs of a lowest and a highest character.
bool IsInRanges(char16_t character, Text ranges) {
  for (; ranges.size() >= 2; ranges.remove_prefix(2)) {
    if (character >= ranges[0] && character <= ranges[1]) return true;
  }
  return false;
}

Outcome Span(Text text, Text ranges, uint64_t start, uint8_t flags) {
  if (start >= text.size()) return EFI_UNSUPPORTED;
  size_t position = start;
  while (position < text.size() && IsInRanges(text[position], ranges) != (flags == kFirstMatching))
    ++position;
  return IFR_VALUE::Number(position);
}

}  // namespace

bool IsComparison(IfrOp op) { return op.code() >= kEqual && op.code() <= kLessEqual; }

bool IsArithmetic(IfrOp op) {
  return op.code() >= kBitwiseAnd && op.code() <= kModulo && !op.Is(kBitwiseNot);
}

Outcome ApplyComparison(IfrOp op, Operands operands, EFI_HII_HANDLE strings) {
  const IFR_VALUE& right = operands[1];
  if (!right.IsInteger() && !right.IsBoolean() && !right.IsString()) return EFI_INVALID_PARAMETER;
  const auto order = CompareIfrValues(operands[0], right, strings);
  if (!order) return EFI_INVALID_PARAMETER;

  switch (op.code()) {
    case kEqual:
      return IFR_VALUE::Boolean(*order == 0);
    case kNotEqual:
      return IFR_VALUE::Boolean(*order != 0);
    case kGreaterThan:
      return IFR_VALUE::Boolean(*order > 0);
    case kGreaterEqual:
      return IFR_VALUE::Boolean(*order >= 0);
    case kLessThan:
      return IFR_VALUE::Boolean(*order < 0);
    default:
      return IFR_VALUE::Boolean(*order <= 0);
  }
}

Outcome ApplyArithmetic(IfrOp op, Operands operands) {
  if (!operands[0].IsNumeric() || !operands[1].IsNumeric()) return EFI_INVALID_PARAMETER;
  const uint64_t left = operands[0].number;
  const uint64_t right = operands[1].number;
  // Factors and divisors have 32 bits.
  const auto factor = static_cast<uint32_t>(right);

  switch (op.code()) {
    case kBitwiseAnd:
      return IFR_VALUE::Number(left & right);
    case kBitwiseOr:
      return IFR_VALUE::Number(left | right);
    case kShiftLeft:
      return IFR_VALUE::Number(left << (right & kShiftMask));
    case kShiftRight:
      return IFR_VALUE::Number(left >> (right & kShiftMask));
    case kAdd:
      return IFR_VALUE::Number(left + right);
    case kSubtract:
      return IFR_VALUE::Number(left - right);
    case kMultiply:
      return IFR_VALUE::Number(left * factor);
    default:
      if (factor == 0) return EFI_INVALID_PARAMETER;
      return IFR_VALUE::Number(op.Is(kDivide) ? left / factor : left % factor);
  }
}

Outcome ApplyConversion(IfrOp op, const IFR_VALUE& operand, EFI_HII_HANDLE strings) {
  if (op.Is(kToString)) {
    if (operand.IsInteger()) return NumberToText(operand.number, op[ifr::kFormat]);
    if (operand.IsBoolean()) return IFR_VALUE::Text(operand.number ? u"True" : u"False");
    return operand.IsString() ? Outcome(operand) : EFI_UNSUPPORTED;
  }

  const auto text = operand.IsString() ? GetValueText(operand, strings) : std::nullopt;
  if (op.Is(kToUint)) {
    if (operand.IsNumeric()) return IFR_VALUE::Number(operand.number);
    if (!operand.IsString()) return EFI_UNSUPPORTED;
    return text ? TextToNumber(*text) : EFI_NOT_FOUND;
  }

  if (operand.IsNumeric()) return IFR_VALUE::Boolean(operand.number != 0);
  if (!operand.IsString()) return operand;
  if (!text) return EFI_INVALID_PARAMETER;
  return *text == u"true" || *text == u"false" ? IFR_VALUE::Boolean(*text == u"true") : IFR_VALUE{};
}

Outcome ApplyStringOperator(IfrOp op, Operands operands, EFI_HII_HANDLE strings) {
  // Each takes one or two strings, and then integers.
  std::array<std::u16string, 2> texts;
  const size_t text_count = op.Is(kMid) ? 1 : std::min(operands.size(), texts.size());
  for (size_t i = 0; i < operands.size(); ++i) {
    if (i < text_count ? !operands[i].IsString() : !operands[i].IsInteger()) return EFI_UNSUPPORTED;
  }
  for (size_t i = 0; i < text_count; ++i) {
    auto text = GetValueText(operands[i], strings);
    if (!text) return EFI_NOT_FOUND;
    texts[i] = std::move(*text);
  }

  const auto& [first, second] = texts;
  const uint64_t last_number = operands.back().number;
  switch (op.code()) {
    case kToLower:
    case kToUpper:
      return ChangeCase(op, first);
    case kMatch:
      return Match(first, second);
    case kMid:
      return IFR_VALUE::Text(first.substr(std::min(operands[1].number, first.size()), last_number));
    case kFind:
      return Find(first, second, last_number, op[ifr::kFormat]);
    case kToken:
      return IFR_VALUE::Text(std::u16string(Token(first, second, last_number)));
    case kSpan:
      return Span(first, second, last_number, op[ifr::kFormat]);
    default:
      if (first.size() + second.size() > kMaxTextLength) return EFI_OUT_OF_RESOURCES;
      return IFR_VALUE::Text(first + second);
  }
}

}  // namespace engine
