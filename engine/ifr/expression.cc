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

// What ends a READ or WRITE expression without a result, where no other status says why.
constexpr EFI_STATUS kNoResult = EFI_NOT_FOUND;

// The two kinds of expression that forms hold. A condition or a VALUE follows the standard's type rules
// and ends at the first opcode that is no expression's. The READ, WRITE and default VALUE expressions of
// standard forms have rules of their own, which older forms rely on: they walk their opcode's scope and
// pass over what they do not know, comparisons give UINT8, CONDITIONAL takes the middle value for true,
// MODULO gives an undefined value, UNDEFINED ends them without a result, and GET, SET and MAP reach the
// variables.
enum class Dialect { kCondition, kReadWrite };

IFR_VALUE Undefined() { return {IfrType::kUndefined}; }

bool IsReadWriteOpcode(IfrOp op) {
  if (GetConstant(op) || IsComparison(op) || IsArithmetic(op)) return true;
  switch (op.code()) {
    case kConditional:
    case kUndefined:
    case kThis:
    case kGet:
    case kSet:
      return true;
    default:
      return false;
  }
}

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
    case kSet:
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

std::optional<uint32_t> FindVariableByStoreId(uint16_t store_id, const CONTROL_RECORD& control) {
  for (uint32_t index = 0; const VARIABLE_RECORD* variable = GetVariableRecord(index); ++index) {
    if (store_id != 0 && variable->store_id == store_id && variable->hii_handle == control.hii_handle)
      return index;
  }
  return std::nullopt;
}

class Evaluator {
 public:
  Evaluator(const CONTROL_RECORD& control, Dialect dialect) : control_(control), dialect_(dialect) {}

  // A condition or VALUE. Works above what the stack holds already, and leaves that as it was.
  Outcome Run(IfrOp container) {
    const size_t base = stack_.size();
    const uefi::OnExit unwind([&] { stack_.resize(base); });

    for (IfrOp op = container.Next(); IsExpressionOpcode(op); op = op.Next()) {
      if (stack_.size() >= kMaxOperands) return EFI_OUT_OF_RESOURCES;
      if (const EFI_STATUS status = Step(op, base); EFI_ERROR(status)) return status;
    }

    if (stack_.size() == base) return EFI_ACCESS_DENIED;
    if (stack_.size() > base + 1) return EFI_INVALID_PARAMETER;
    return std::move(stack_.back());
  }

  // A READ or WRITE expression: the value on top once `first` and its scope have been applied.
  IFR_VALUE RunScope(IfrOp first) {
    return !EFI_ERROR(Walk(first)) && !stack_.empty() ? stack_.back() : Undefined();
  }

 private:
  // Takes the operands of `op` from above `base`, and pushes its result in their place.
  EFI_STATUS Step(IfrOp op, size_t base) {
    const size_t count = OperandCount(op);
    if (stack_.size() - base < count) return EFI_ACCESS_DENIED;

    Outcome outcome = Apply(op, Operands(stack_).last(count));
    if (EFI_ERROR(outcome.status)) return outcome.status;
    if (!op.Is(kDup)) stack_.resize(stack_.size() - count);
    stack_.push_back(std::move(outcome.value));
    return EFI_SUCCESS;
  }

  // Applies an opcode of a READ or WRITE expression, and then those of its scope.
  EFI_STATUS Walk(IfrOp op) {
    if (op.Is(kMap)) return Map(op);
    if (IsReadWriteOpcode(op)) {
      if (const EFI_STATUS status = Step(op, 0); EFI_ERROR(status)) return status;
    }
    for (IfrOp child = op.FirstChild(); child; child = child.NextSibling()) {
      if (const EFI_STATUS status = Walk(child); EFI_ERROR(status)) return status;
    }
    return EFI_SUCCESS;
  }

  bool ReadWrite() const { return dialect_ == Dialect::kReadWrite; }

  Outcome Apply(IfrOp op, Operands operands) {
    if (const auto constant = GetConstant(op)) return *constant;
    if (IsComparison(op)) return Compare(op, operands);
    if (IsArithmetic(op)) return Calculate(op, operands);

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
        return ReadWrite() ? Outcome(kNoResult) : IFR_VALUE{};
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
        return Choose(operands);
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
      case kGet:
        return Get(op);
      case kSet:
        return Set(op, operands[0]);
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

  Outcome Compare(IfrOp op, Operands operands) const {
    const Outcome outcome = ApplyComparison(op, operands, control_.hii_handle);
    if (!ReadWrite() || EFI_ERROR(outcome.status)) return outcome;
    return IFR_VALUE::Number(outcome.value.number, IfrType::kUint8);
  }

  Outcome Calculate(IfrOp op, Operands operands) const {
    if (ReadWrite() && op.Is(kModulo)) return Undefined();
    return ApplyArithmetic(op, operands);
  }

  // That of READ and WRITE expressions takes any value for the test, and the middle value for true.
  Outcome Choose(Operands operands) const {
    if (ReadWrite()) return operands[static_cast<uint8_t>(operands[0].number) ? 1 : 2];
    return operands[0].IsBoolean() ? Outcome(operands[operands[0].number ? 2 : 1]) : EFI_INVALID_PARAMETER;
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
    if (ReadWrite()) {
      const auto value = ReadQuestionValue(control_);
      return value ? Outcome(IFR_VALUE::Number(*value, IfrType::kUint8)) : kNoResult;
    }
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

  // GET and SET: a field of the variable that the opcode names.
  struct Field {
    uint32_t variable;
    size_t offset;
    size_t width;
  };

  std::optional<Field> FieldOf(IfrOp op) const {
    const auto variable = FindVariableByStoreId(op[ifr::kStoreId], control_);
    if (!variable) return std::nullopt;
    const size_t offset = Variables()[*variable]->Has(kVariableNameValue) ? 0 : op[ifr::kAccessOffset];
    return Field{*variable, offset, GetTypeWidth(op[ifr::kAccessType])};
  }

  // The value takes the type of the one on top, as GET sets none of its own.
  Outcome Get(IfrOp op) const {
    const auto field = FieldOf(op);
    const auto number =
        field ? ReadVariableNumber(field->variable, field->offset, field->width) : std::nullopt;
    if (!number) return kNoResult;
    return IFR_VALUE::Number(*number, stack_.empty() ? IfrType::kBoolean : stack_.back().type);
  }

  Outcome Set(IfrOp op, const IFR_VALUE& value) const {
    const auto field = FieldOf(op);
    if (!field) return kNoResult;
    if (value.type == IfrType::kUndefined) return value;
    const EFI_STATUS status = WriteVariableNumber(field->variable, field->offset, field->width, value.number);
    return EFI_ERROR(status) ? Outcome(status) : value;
  }

  // The map's scope holds pairs of a value to match and a result. Without a match, the last value to
  // match takes the place of the one on top.
  EFI_STATUS Map(IfrOp map) {
    if (stack_.empty()) return EFI_ACCESS_DENIED;
    IFR_VALUE candidate = Undefined();
    for (IfrOp match = map.FirstChild(); match; match = match.NextSibling().NextSibling()) {
      candidate = EvaluateReadWriteExpression(match, control_);
      if (CompareIfrValues(stack_.back(), candidate, control_.hii_handle) == 0) {
        stack_.back() = EvaluateReadWriteExpression(match.NextSibling(), control_);
        return EFI_SUCCESS;
      }
    }
    stack_.back() = std::move(candidate);
    return EFI_SUCCESS;
  }

  const CONTROL_RECORD& control_;
  const Dialect dialect_;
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
  Outcome outcome = Evaluator(control, Dialect::kCondition).Run(container);
  result = std::move(outcome.value);
  return outcome.status;
}

IFR_VALUE EvaluateReadWriteExpression(IfrOp first, const CONTROL_RECORD& control) {
  return Evaluator(control, Dialect::kReadWrite).RunScope(first);
}

}  // namespace engine
