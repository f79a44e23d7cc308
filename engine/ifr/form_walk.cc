#include "engine/ifr/form_walk.h"

#include <optional>

#include "engine/ifr/question.h"
#include "engine/ifr/question_details.h"

namespace engine {
namespace {

using enum IfrOpcode;

constexpr std::pair<IfrOpcode, ControlType> kControlTypes[] = {
    {kRef, ControlType::kRef},
    {kText, ControlType::kText},
    {kDate, ControlType::kDate},
    {kTime, ControlType::kTime},
    {kOneOf, ControlType::kOneOf},
    {kSubtitle, ControlType::kSubtitle},
    {kInconsistentIf, ControlType::kInconsistentIf},
    {kNumeric, ControlType::kNumeric},
    {kPassword, ControlType::kPassword},
    {kOrderedList, ControlType::kOrderedList},
    {kString, ControlType::kString},
    {kNoSubmitIf, ControlType::kNoSubmitIf},
    {kAction, ControlType::kAction},
    {kResetButton, ControlType::kResetButton},
    {kRule, ControlType::kRule},
    {kLocked, ControlType::kNone},
    {kModalTag, ControlType::kNone},
};

std::optional<ControlType> ControlTypeOf(IfrOp op) {
  if (op.Is(kCheckBox)) return GetCheckBoxType(op);
  for (const auto& [code, type] : kControlTypes) {
    if (op.Is(code)) return type;
  }
  return std::nullopt;
}

uint16_t QuestionIdOf(IfrOp op) {
  if (op.Is(kRule)) return op[ifr::kRuleId];
  if (op.Is(kResetButton)) return op[ifr::kResetDefaultId];
  return IsQuestion(op) ? op[ifr::kQuestionId] : 0;
}

// The opcodes of the scope, with its END.
size_t CountScope(IfrOp owner) {
  size_t count = owner.opens_scope();
  for ([[maybe_unused]] const IfrOp op : owner.Inside()) ++count;
  return count;
}

class FormWalk {
 public:
  FormWalk(std::vector<IfrOp> conditions, VariableStores& stores, bool reuse_freed_controls,
           PAGE_RECORD& page)
      : conditions_(std::move(conditions)),
        stores_(stores),
        reuse_freed_controls_(reuse_freed_controls),
        page_(page) {}

  void WalkScope(IfrOp scope) {
    for (IfrOp op = scope.FirstChild(); op; op = op.NextSibling()) {
      if (const auto type = ControlTypeOf(op)) {
        WalkControl(op, *type);
      } else if (IsVarStore(op)) {
        stores_.RegisterVarStore(op);
      } else if (IsDisplayCondition(op)) {
        conditions_.push_back(op);
        WalkScope(op);
        conditions_.pop_back();
      } else {
        WalkScope(op);
      }
    }
  }

 private:
  void WalkControl(IfrOp op, ControlType type) {
    if (op.Is(kLocked)) locked_ = true;
    if (op.Is(kModalTag)) page_.flags |= kPageModal;

    // The statements that a subtitle groups are controls of the page like any other.
    const bool is_group = (op.Is(kSubtitle) && op.FirstChild()) || type == ControlType::kNone;
    CONTROL_RECORD& control = AddControl(op, type, op.Is(kRule) ? std::span<const IfrOp>() : conditions_);
    if (is_group) return WalkScope(op);

    skipped_opcodes_ += CountScope(op);
    if (!control.question || op.Is(kRule)) return;

    ReadQuestionDetails(control, page_.Has(kPageStandardMap));
    if (IsQuestion(op)) stores_.GetQuestionVariable(control);
    for (const IfrOp inner : op.Inside()) {
      if (IsValidationCondition(inner)) AddControl(inner, *ControlTypeOf(inner), {});
    }
  }

  CONTROL_RECORD& AddControl(IfrOp op, ControlType type, std::span<const IfrOp> conditions) {
    CONTROL_RECORD& control = AddControlRecord({}, reuse_freed_controls_);
    page_.controls.push_back(&control);

    control.hii_handle = page_.hii_handle;
    control.type = type;
    control.key = static_cast<uint16_t>(skipped_opcodes_);
    control.question_id = QuestionIdOf(op);
    control.prompt = op.Is(kSubtitle) || op.Is(kText) ? op[ifr::kPrompt] : GetQuestionPrompt(op);
    control.help = GetQuestionHelp(op);
    if (locked_) control.flags |= kControlReadOnly;
    if (op.Is(kRef)) control.destination_question = op[ifr::kRefQuestionId];

    control.conditions.assign(conditions.begin(), conditions.end());
    if (control.IsValidation()) {
      control.conditions.push_back(op);
    } else {
      control.question = op;
    }
    return control;
  }

  std::vector<IfrOp> conditions_;
  VariableStores& stores_;
  bool reuse_freed_controls_;
  PAGE_RECORD& page_;
  bool locked_ = false;
  size_t skipped_opcodes_ = 0;
};

}  // namespace

void WalkFormOpcodes(IfrOp form, std::vector<IfrOp> conditions, VariableStores& stores,
                     bool reuse_freed_controls, PAGE_RECORD& page) {
  FormWalk(std::move(conditions), stores, reuse_freed_controls, page).WalkScope(form);
}

}  // namespace engine
