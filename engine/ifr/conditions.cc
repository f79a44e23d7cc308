#include "engine/ifr/conditions.h"

#include "engine/core/driver_instance.h"
#include "engine/core/firmware.h"
#include "engine/ifr/expression.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/cache.h"
#include "strings/engine.h"
#include "uefi/handles.h"

namespace engine {
namespace {

using enum IfrOpcode;

// What the condition means if it holds. One that cannot be evaluated does not.
ConditionResult EvaluateCondition(const CONTROL_RECORD& control, IfrOp condition) {
  IFR_VALUE value;
  if (EFI_ERROR(EvaluateExpression(control, condition, value)) || !value.IsNumeric() || value.number == 0) {
    return ConditionResult::kNone;
  }
  if (condition.Is(kGrayOutIf)) return ConditionResult::kGreyedOut;
  if (condition.Is(kInconsistentIf)) return ConditionResult::kInconsistent;
  return condition.Is(kNoSubmitIf) ? ConditionResult::kNoSubmit : ConditionResult::kSuppressed;
}

ConditionResult Combine(ConditionResult inner, ConditionResult outer) {
  if (inner == ConditionResult::kSuppressed) return inner;
  if (inner == ConditionResult::kGreyedOut && outer == ConditionResult::kNone) return inner;
  return outer;
}

// These are run for what they write.
void RunReadWriteExpressions(const CONTROL_RECORD& control) {
  for (const IfrOp op : control.question.Inside()) {
    if (op.Is(kDefault) && op.Next().Is(kValue)) EvaluateReadWriteExpression(op.Next(), control);
    if (!op.Is(kRead) && !op.Is(kWrite)) continue;

    const IFR_VALUE value = EvaluateReadWriteExpression(op.opens_scope() ? op : op.Next(), control);
    if (op.Is(kRead) && value.type != IfrType::kUndefined) WriteQuestionValue(control, value.number);
  }
}

ConditionResult ResultOfAccessBits(uint32_t access) {
  if (State().SystemAccessLevel != AccessLevel::kUser) return ConditionResult::kNone;
  if (access == kControlGreyForUser) return ConditionResult::kGreyedOut;
  return access == kControlHiddenFromUser ? ConditionResult::kSuppressed : ConditionResult::kNone;
}

// The first comparison of a question with a constant in the condition's expression.
IfrOp FirstTest(IfrOp condition, bool or_list) {
  for (IfrOp op = condition.Next(); IsExpressionOpcode(op); op = op.Next()) {
    if (op.Is(kEqIdVal) || (or_list && op.Is(kEqIdValList))) return op;
  }
  return {};
}

const SPECIAL_CONTROL_RECORD* FindSpecialControl(uint32_t variable_index) {
  const VARIABLE_RECORD* variable = GetVariableRecord(variable_index);
  for (const SPECIAL_CONTROL_RECORD& special : GetCompiledModel().special_controls) {
    if (variable && special.guid == variable->guid) return &special;
  }
  return nullptr;
}

}  // namespace

ConditionResult EvaluateControlConditions(const CONTROL_RECORD& control) {
  if (control.Has(kControlReadWrite)) RunReadWriteExpressions(control);
  const uint32_t access = control.flags & kControlAccessMask;
  const ConditionResult result =
      access ? ResultOfAccessBits(access) : EvaluateOpcodeCondition(control, control.conditions);
  // A question that lies past the end of its store has nothing there to show or to change.
  if (result == ConditionResult::kNone && control.question &&
      !FitsVariable(control.variable, control.offset, GetControlStorageWidth(control))) {
    return ConditionResult::kGreyedOut;
  }
  return result;
}

ConditionResult EvaluateOpcodeCondition(const CONTROL_RECORD& control, std::span<const IfrOp> conditions) {
  if (conditions.empty()) return ConditionResult::kNone;
  const ConditionResult outermost = EvaluateCondition(control, conditions.front());
  if (outermost != ConditionResult::kNone && outermost != ConditionResult::kGreyedOut) return outermost;

  ConditionResult result = ConditionResult::kNone;
  for (size_t level = conditions.size() - 1; level > 0; --level) {
    result = Combine(result, EvaluateCondition(control, conditions[level]));
  }
  return Combine(result, outermost);
}

bool CheckNoSubmitConditions() {
  for (const auto& page : Pages()) {
    if (!page->hii_handle) continue;
    for (const CONTROL_RECORD* control : page->controls) {
      if (control->type != ControlType::kNoSubmitIf) continue;
      if (EvaluateControlConditions(*control) != ConditionResult::kNoSubmit) continue;

      // A save is never refused without telling the user why: when no box can be shown, or the one
      // shown fails, the save goes on.
      if (!uefi::Locate<POST_MANAGER_PROTOCOL>()) return false;
      const auto message = GetHiiString(control->hii_handle, control->conditions.back()[ifr::kError]);
      return !EFI_ERROR(ShowNotice(OwnString(STR_SUBMIT_ERROR), message.value_or(u"")));
    }
  }
  return false;
}

std::optional<ConditionTest> FindConditionTest(const CONTROL_RECORD& control) {
  for (const IfrOp condition : control.conditions) {
    if (!condition.Is(kSuppressIf) && !condition.Is(kGrayOutIf)) continue;
    const IfrOp test = FirstTest(condition, /*or_list=*/true);
    const CONTROL_RECORD* tested = FindQuestion(control.page, test[ifr::kTestedQuestion]);
    const SPECIAL_CONTROL_RECORD* special = tested ? FindSpecialControl(tested->variable) : nullptr;
    if (!special) continue;

    const size_t value_offset = test.Is(kEqIdVal) ? ifr::kTestedValue.offset : ifr::kListValuesOffset;
    return ConditionTest{special, tested->variable, test[ifr::Field<uint16_t>{value_offset}]};
  }
  return std::nullopt;
}

uint16_t GetConditionValue(const CONTROL_RECORD& control) {
  const auto test = FindConditionTest(control);
  return test ? test->value : kNotSpecial;
}

std::optional<uint16_t> GetEnclosingSuppressValue(const CONTROL_RECORD& control) {
  if (control.conditions.empty() || !control.conditions.front().Is(kSuppressIf)) return std::nullopt;
  IfrOp innermost;
  for (const IfrOp condition : control.conditions) {
    if (condition.Is(kSuppressIf)) innermost = condition;
  }
  const IfrOp test = FirstTest(innermost, /*or_list=*/false);
  if (!test) return std::nullopt;
  return test[ifr::kTestedValue];
}

}  // namespace engine
