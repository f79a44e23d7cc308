// The values that IFR expressions work on, and how they are read from and written to questions.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/data/model.h"

namespace engine {

struct IFR_VALUE {
  IfrType type = IfrType::kOther;
  uint64_t number = 0;  // for a string, its id
  // A string that an expression made. It has no id: the HII database cannot take a string back, and
  // conditions are evaluated for every frame.
  std::optional<std::u16string> text;

  static IFR_VALUE Number(uint64_t number, IfrType type = IfrType::kUint64) { return {type, number, {}}; }
  static IFR_VALUE Boolean(bool truth) { return {IfrType::kBoolean, truth, {}}; }
  static IFR_VALUE Text(std::u16string text) { return {IfrType::kString, 0, std::move(text)}; }

  bool IsInteger() const { return type <= IfrType::kUint64; }
  bool IsNumeric() const { return type <= IfrType::kDate; }
  bool IsBoolean() const { return type == IfrType::kBoolean; }
  bool IsString() const { return type == IfrType::kString; }
};

// The constant that a UINT8, UINT16, UINT32 or UINT64 opcode holds.
std::optional<IFR_VALUE> GetConstant(IfrOp op);

// The text of a string value; none when its id has none in `hii_handle`.
std::optional<std::u16string> GetValueText(const IFR_VALUE& value, EFI_HII_HANDLE hii_handle);

// Negative, zero or positive; none when the two cannot be compared.
std::optional<int> CompareIfrValues(const IFR_VALUE& left, const IFR_VALUE& right, EFI_HII_HANDLE hii_handle);

// The value as the control's variable stores it: for a STRING or PASSWORD question, the text.
ByteVector CopyTypedValue(const IFR_VALUE& value, const CONTROL_RECORD& control);

// The first 8 bytes at most of a question's cached value.
std::optional<uint64_t> ReadQuestionValue(const CONTROL_RECORD& question);
EFI_STATUS WriteQuestionValue(const CONTROL_RECORD& question, uint64_t value);

}  // namespace engine
