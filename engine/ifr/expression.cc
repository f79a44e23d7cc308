#include "engine/ifr/expression.h"

#include <algorithm>
#include <utility>

#include "engine/ifr/form_sets.h"
#include "engine/ifr/operators.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/cache.h"
#include "uefi/scope.h"

namespace engine {
namespace {

using enum IfrOpcode;

constexpr uint16_t kUefiVersion = 0x0231;

// Rules may refer to themselves, or to each other so often that the evaluation would never end.
constexpr size_t kMaxRuleDepth = 16;
constexpr size_t kMaxRuleCalls = 1024;
constexpr size_t kMaxOperands = 512;

// The operand stack of the last evaluation, kept for its storage.
std::vector<IFR_VALUE> spare_stack;

size_t OperandCount(IfrOp op) {
  if (IsComparison(op) || IsArithmetic(op)) return 2;
  switch (op.code()) {
    case kNot:
    case kBitwiseNot:
    case kToLower:
    case kToUpper:
    case kToUint:
    case kToString:
    case kToBoolean:
    case kLength:
    case kDup:
    case kQuestionRef2:
    case kQuestionRef3:
    case kStringRef2:
      return 1;
    case kAnd:
    case kOr:
    case kMatch:
    case kCatenate:
      return 2;
    case kMid:
    case kFind:
    case kToken:
    case kSpan:
    case kConditional:
      return 3;
    default:
      return 0;
  }
}

// A question id or a string id that an expression has computed.
std::optional<uint16_t> AsId(const IFR_VALUE& value) {
  if (!value.IsInteger() || value.number > UINT16_MAX) return std::nullopt;
  return value.number;
}

Outcome ValueOf(const CONTROL_RECORD* question) {
  const auto value = question ? ReadQuestionValue(*question) : std::nullopt;
  return value ? Outcome(IFR_VALUE::Number(*value)) : EFI_NOT_FOUND;
}

Outcome TextOf(const CONTROL_RECORD& question) {
  ByteVector bytes(GetQuestionWidth(question.question));
  const EFI_STATUS status = ReadVariableValue(question.variable, question.offset, bytes);
  if (EFI_ERROR(status)) return status;
  std::u16string text = ByteReader(bytes).Ucs2Field(bytes.size());
  return text.empty() ? Outcome(EFI_NOT_STARTED) : IFR_VALUE::Text(std::move(text));
}

bool IsInList(IfrOp op, uint16_t value) {
  ByteReader list(op.Bytes(ifr::kListValuesOffset));
  for (size_t i = 0; i < op[ifr::kListLength]; ++i) {
    if (list.U16() == value && list.ok()) return true;
  }
  return false;
}

class Evaluator {
 public:
  explicit Evaluator(const CONTROL_RECORD& control) : control_(control), stack_(std::move(spare_stack)) {}
  ~Evaluator() { spare_stack = std::move(stack_); }

  // Works above what the stack holds already, and leaves that as it was.
  Outcome Run(IfrOp container) {
    const size_t base = stack_.size();
    const uefi::OnExit unwind([&] { stack_.resize(base); });

    for (IfrOp op = container.Next(); IsExpressionOpcode(op); op = op.Next()) {
      const size_t count = OperandCount(op);
      if (stack_.size() - base < count) return EFI_ACCESS_DENIED;
      if (stack_.size() >= kMaxOperands) return EFI_OUT_OF_RESOURCES;

      Outcome outcome = Apply(op, Operands(stack_).last(count));
      if (EFI_ERROR(outcome.status)) return outcome;
      if (!op.Is(kDup)) stack_.resize(stack_.size() - count);
      stack_.push_back(std::move(outcome.value));
    }

    if (stack_.size() == base) return EFI_ACCESS_DENIED;
    if (stack_.size() > base + 1) return EFI_INVALID_PARAMETER;
    return std::move(stack_.back());
  }

 private:
  Outcome Apply(IfrOp op, Operands operands) {
    if (const auto constant = GetConstant(op)) return *constant;
    if (IsComparison(op)) return ApplyComparison(op, operands, control_.hii_handle);
    if (IsArithmetic(op)) return ApplyArithmetic(op, operands);

    switch (op.code()) {
      case kTrue:
      case kFalse:
        return IFR_VALUE::Boolean(op.Is(kTrue));
      case kZero:
      case kOne:
        return IFR_VALUE::Number(op.Is(kOne), IfrType::kUint8);
      case kOnes:
        return IFR_VALUE::Number(UINT64_MAX);
      case kVersion:
        return IFR_VALUE::Number(kUefiVersion, IfrType::kUint16);
      case kUndefined:
        return IFR_VALUE{};
      case kDup:
        return operands[0];
      case kAnd:
      case kOr:
      case kNot:
        return ApplyLogic(op, operands);
      case kBitwiseNot:
        return operands[0].IsNumeric() ? Outcome(IFR_VALUE::Number(~operands[0].number))
                                       : EFI_INVALID_PARAMETER;
      case kConditional:
        return operands[0].IsBoolean() ? Outcome(operands[operands[0].number ? 2 : 1])
                                       : EFI_INVALID_PARAMETER;
      case kEqIdVal:
      case kEqIdId:
      case kEqIdValList:
        return TestQuestion(op);
      case kQuestionRef1:
        return Question(op[ifr::kTestedQuestion]);
      case kQuestionRef2:
      case kQuestionRef3:
        return ComputedQuestion(op, operands[0]);
      case kThis:
        return OwnQuestion();
      case kRuleRef:
        return Rule(op[ifr::kRuleId]);
      case kStringRef1:
        return IFR_VALUE::Number(op[ifr::kStringId], IfrType::kString);
      case kStringRef2:
        return ComputedString(operands[0]);
      case kLength:
        return Length(operands[0]);
      case kToUint:
      case kToString:
      case kToBoolean:
        return ApplyConversion(op, operands[0], control_.hii_handle);
      default:
        return ApplyStringOperator(op, operands, control_.hii_handle);
    }
  }

  static Outcome ApplyLogic(IfrOp op, Operands operands) {
    if (!std::ranges::all_of(operands, &IFR_VALUE::IsBoolean)) return EFI_INVALID_PARAMETER;
    const bool left = operands.front().number;
    const bool right = operands.back().number;
    if (op.Is(kNot)) return IFR_VALUE::Boolean(!right);
    return IFR_VALUE::Boolean(op.Is(kAnd) ? left && right : left || right);
  }

  Outcome Question(uint16_t id) const { return ValueOf(FindQuestion(control_.page, id)); }

  Outcome TestQuestion(IfrOp op) const {
    const Outcome tested = Question(op[ifr::kTestedQuestion]);
    if (EFI_ERROR(tested.status)) return tested;
    const uint64_t value = tested.value.number;
    if (op.Is(kEqIdVal)) return IFR_VALUE::Boolean(value == op[ifr::kTestedValue]);
    if (op.Is(kEqIdValList)) return IFR_VALUE::Boolean(IsInList(op, static_cast<uint16_t>(value)));

    const Outcome other = Question(op[ifr::kSecondQuestion]);
    return EFI_ERROR(other.status) ? other : IFR_VALUE::Boolean(value == other.value.number);
  }

  Outcome ComputedQuestion(IfrOp op, const IFR_VALUE& operand) const {
    const auto id = AsId(operand);
    const auto page = op.Is(kQuestionRef3) ? PageMeantBy(op) : control_.page;
    return id && page ? ValueOf(FindQuestion(*page, *id)) : EFI_NOT_FOUND;
  }

  // The page of a QUESTION_REF3. None when its device path is that of more than one form set.
  std::optional<uint16_t> PageMeantBy(IfrOp op) const {
    if (op[ifr::kRef3FormSet] != EFI_GUID{}) {
      const PAGE_RECORD* page = FindPageOfFormSet(op[ifr::kRef3FormSet]);
      return page ? page->index : control_.page;
    }

    const EFI_STRING_ID path_id = op[ifr::kRef3DevicePath];
    const auto path = path_id ? GetHiiString(control_.hii_handle, path_id) : std::nullopt;
    if (!path) return control_.page;

    const PAGE_RECORD* found = nullptr;
    for (const auto& page : Pages()) {
      const bool top_level = page->parent == kRootPage || page->Has(kPageAttached);
      if (!top_level || GetHiiHandleDevicePathText(page->hii_handle) != path) continue;
      if (found) return std::nullopt;
      found = page.get();
    }
    return found ? found->index : control_.page;
  }

  Outcome OwnQuestion() const {
    if (!control_.IsValidation()) return ValueOf(&control_);
    if (!control_.subject) return EFI_UNSUPPORTED;
    return control_.subject->type == ControlType::kString ? TextOf(*control_.subject)
                                                          : ValueOf(control_.subject);
  }

  Outcome Rule(uint8_t id) {
    if (rule_depth_ == kMaxRuleDepth || ++rule_calls_ > kMaxRuleCalls) return EFI_ABORTED;
    const uefi::ScopedValue depth(rule_depth_, rule_depth_ + 1);
    for (size_t i = 0; const CONTROL_RECORD* rule = GetPageControl(control_.page, i); ++i) {
      if (rule->type == ControlType::kRule && rule->question_id == id) return Run(rule->question);
    }
    return EFI_NOT_FOUND;
  }

  Outcome ComputedString(const IFR_VALUE& operand) const {
    const auto id = AsId(operand);
    if (!id) return EFI_NOT_FOUND;
    const IFR_VALUE string = IFR_VALUE::Number(*id, IfrType::kString);
    return GetValueText(string, control_.hii_handle) ? string : IFR_VALUE::Text(u"");
  }

  Outcome Length(const IFR_VALUE& operand) const {
    const auto text = operand.IsString() ? GetValueText(operand, control_.hii_handle) : std::nullopt;
    return text ? Outcome(IFR_VALUE::Number(text->size())) : EFI_INVALID_PARAMETER;
  }

  const CONTROL_RECORD& control_;
  std::vector<IFR_VALUE> stack_;
  size_t rule_depth_ = 0;
  size_t rule_calls_ = 0;
};

}  // namespace

bool IsExpressionOpcode(IfrOp op) {
  const IfrOpcode code = op.code();
  return (code >= kEqIdVal && code <= kNot) || (code >= kEqual && code <= kSpan) || code == kToLower ||
         code == kToUpper || code == kVersion || code == kMatch || code == kCatenate;
}

EFI_STATUS EvaluateExpression(const CONTROL_RECORD& control, IfrOp container, IFR_VALUE& result) {
  result = {};
  if (!IsDisplayCondition(container) && !IsValidationCondition(container) && !container.Is(kValue)) {
    return EFI_SUCCESS;
  }
  Outcome outcome = Evaluator(control).Run(container);
  result = std::move(outcome.value);
  return outcome.status;
}

}  // namespace engine
