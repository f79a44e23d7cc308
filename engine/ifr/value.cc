#include "engine/ifr/value.h"

#include <algorithm>

#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/cache.h"

namespace engine {
namespace {

size_t NumberWidth(const CONTROL_RECORD& question) {
  return std::min(GetQuestionWidth(question.question), sizeof(uint64_t));
}

}  // namespace

std::optional<IFR_VALUE> GetConstant(IfrOp op) {
  if (op.code() < IfrOpcode::kUint8 || op.code() > IfrOpcode::kUint64) return std::nullopt;
  // The four opcodes are in the order of the four types.
  const auto type = static_cast<IfrType>(static_cast<int>(op.code()) - static_cast<int>(IfrOpcode::kUint8));
  return IFR_VALUE::Number(op.Number(kIfrHeaderSize, GetTypeWidth(type)), type);
}

std::optional<std::u16string> GetValueText(const IFR_VALUE& value, EFI_HII_HANDLE hii_handle) {
  if (value.text) return value.text;
  if (value.number == 0) return std::nullopt;
  return GetHiiString(hii_handle, static_cast<EFI_STRING_ID>(value.number));
}

std::optional<int> CompareIfrValues(const IFR_VALUE& left, const IFR_VALUE& right,
                                    EFI_HII_HANDLE hii_handle) {
  if (left.IsNumeric() && right.IsNumeric()) {
    // Signed on purpose: all ones is less than zero.
    const auto difference = static_cast<int64_t>(left.number - right.number);
    return (difference > 0) - (difference < 0);
  }
  if (!left.IsString() || !right.IsString()) return std::nullopt;
  if (left.number != 0 && left.number == right.number) return 0;

  const auto left_text = GetValueText(left, hii_handle);
  const auto right_text = GetValueText(right, hii_handle);
  if (!left_text || !right_text) return std::nullopt;
  return left_text->compare(*right_text);
}

ByteVector CopyTypedValue(const IFR_VALUE& value, const CONTROL_RECORD& control) {
  const bool holds_text =
      control.question.Is(IfrOpcode::kString) || control.question.Is(IfrOpcode::kPassword);
  if (!value.IsString() || !holds_text)
    return ToVector(BytesOf(value.number).first(GetTypeWidth(value.type)));

  ByteVector bytes = ToVector(ElementBytes(GetValueText(value, control.hii_handle).value_or(u"")));
  bytes.resize(GetQuestionWidth(control.question));
  return bytes;
}

std::optional<uint64_t> ReadQuestionValue(const CONTROL_RECORD& question) {
  return ReadVariableNumber(question.variable, question.offset, NumberWidth(question));
}

EFI_STATUS WriteQuestionValue(const CONTROL_RECORD& question, uint64_t value) {
  return WriteVariableNumber(question.variable, question.offset, NumberWidth(question), value);
}

}  // namespace engine
