// The expression opcodes that only work on their operands: logic, arithmetic, comparisons and strings.
#pragma once

#include <span>
#include <utility>

#include "engine/ifr/value.h"

namespace engine {

// A value, or why there is none.
struct Outcome {
  Outcome(IFR_VALUE result) : value(std::move(result)) {}
  Outcome(EFI_STATUS failure) : status(failure) {}

  EFI_STATUS status = EFI_SUCCESS;
  IFR_VALUE value;
};

// In the order in which they were pushed.
using Operands = std::span<const IFR_VALUE>;

bool IsComparison(IfrOp op);
// The operators of two numbers: BITWISE_AND to MODULO, but for BITWISE_NOT.
bool IsArithmetic(IfrOp op);

Outcome ApplyComparison(IfrOp op, Operands operands, EFI_HII_HANDLE strings);
Outcome ApplyArithmetic(IfrOp op, Operands operands);

// TO_UINT, TO_STRING and TO_BOOLEAN.
Outcome ApplyConversion(IfrOp op, const IFR_VALUE& operand, EFI_HII_HANDLE strings);

// TO_LOWER, TO_UPPER, MATCH, MID, FIND, TOKEN, SPAN and CATENATE.
Outcome ApplyStringOperator(IfrOp op, Operands operands, EFI_HII_HANDLE strings);

}  // namespace engine
