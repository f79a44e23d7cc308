// Whether a control is hidden, greyed out or invalid; and the conditions that mark special controls.
#pragma once

#include <optional>
#include <span>

#include "engine/data/model.h"

namespace engine {

enum class ConditionResult : uint8_t {
  kNone = 0,
  kSuppressed = 1,
  kGreyedOut = 3,
  kInconsistent = 4,
  kNoSubmit = 5,
};

// Runs the question's READ and WRITE expressions, then evaluates its conditions and access bits.
ConditionResult EvaluateControlConditions(const CONTROL_RECORD& control);

// Evaluates nested conditions, outermost first, as seen from `control`: those around an option, say.
ConditionResult EvaluateOpcodeCondition(const CONTROL_RECORD& control, std::span<const IfrOp> conditions);

// Shows the message of the first NO_SUBMIT_IF that holds. True when the save must not go ahead.
bool CheckNoSubmitConditions();

// The arguments of a control that is not special, and of one that stands for a whole list of controls.
constexpr uint16_t kNotSpecial = 0xFFFE;
constexpr uint16_t kSpecialList = 0xFFFF;

// The test that makes a control special.
struct ConditionTest {
  const SPECIAL_CONTROL_RECORD* special;  // never null
  uint32_t variable;                      // of the question that is tested
  uint16_t value;                         // that it is compared with: the special control's argument
};
std::optional<ConditionTest> FindConditionTest(const CONTROL_RECORD& control);

// The special control's argument, or kNotSpecial.
uint16_t GetConditionValue(const CONTROL_RECORD& control);

// An action under a SUPPRESS_IF that compares this value is called back on every refresh.
constexpr uint16_t kPolledActionValue = 11;

// What the innermost SUPPRESS_IF around the control compares a question with.
std::optional<uint16_t> GetEnclosingSuppressValue(const CONTROL_RECORD& control);

}  // namespace engine
