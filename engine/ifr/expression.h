// The evaluator of IFR's postfix expressions.
#pragma once

#include "engine/ifr/value.h"

namespace engine {

// Whether EvaluateExpression knows the opcode. Any other ends an expression.
bool IsExpressionOpcode(IfrOp op);

// Evaluates the expression that opens the scope of a condition or VALUE opcode, as seen from `control`.
// Any other container gives EFI_SUCCESS and a result of type kOther.
EFI_STATUS EvaluateExpression(const CONTROL_RECORD& control, IfrOp container, IFR_VALUE& result);

// Evaluates the READ, WRITE or VALUE expression of a standard form that starts at `first`. The result has
// type kUndefined when there is none.
IFR_VALUE EvaluateReadWriteExpression(IfrOp first, const CONTROL_RECORD& control);

}  // namespace engine
