// The small evaluator of the READ, WRITE and VALUE expressions of standard forms.
#include "engine/ifr/expression.h"
#include "engine/ifr/operators.h"
#include "engine/variables/cache.h"

namespace engine {
namespace {

using enum IfrOpcode;

IFR_VALUE Undefined() { return {IfrType::kUndefined}; }

std::optional<uint32_t> FindVariableByStoreId(uint16_t store_id, const CONTROL_RECORD& control) {
  for (uint32_t index = 0; const VARIABLE_RECORD* variable = GetVariableRecord(index); ++index) {
    if (store_id != 0 && variable->store_id == store_id && variable->hii_handle == control.hii_handle)
      return index;
  }
  return std::nullopt;
}

// Each step returns false when the expression has no result.
class ReadWriteEvaluator {
 public:
  explicit ReadWriteEvaluator(const CONTROL_RECORD& control) : control_(control) {}

  IFR_VALUE Evaluate(IfrOp first) { return Run(first) && !stack_.empty() ? stack_.back() : Undefined(); }

 private:
  // Applies an opcode, and then those of its scope.
  bool Run(IfrOp op) {
    if (op.Is(kMap)) return Map(op);
    if (!Apply(op)) return false;
    for (IfrOp child = op.FirstChild(); child; child = child.NextSibling()) {
      if (!Run(child)) return false;
    }
    return true;
  }

  bool Apply(IfrOp op) {
    if (const auto constant = GetConstant(op)) return Push(*constant);
    if (IsComparison(op) || IsArithmetic(op)) return Binary(op);
    switch (op.code()) {
      case kConditional:
        return Conditional();
      case kUndefined:
        return false;
      case kThis:
        return PushNumber(ReadQuestionValue(control_), IfrType::kUint8);
      case kGet:
      case kSet:
        return Access(op);
      default:
        return true;
    }
  }

  bool Binary(IfrOp op) {
    if (stack_.size() < 2) return false;
    if (op.Is(kModulo)) return Replace(2, Undefined());

    const Operands operands = Operands(stack_).last(2);
    const Outcome outcome =
        IsComparison(op) ? ApplyComparison(op, operands, control_.hii_handle) : ApplyArithmetic(op, operands);
    if (EFI_ERROR(outcome.status)) return false;
    return Replace(
        2, IFR_VALUE::Number(outcome.value.number, IsComparison(op) ? IfrType::kUint8 : IfrType::kUint64));
  }

  // Unlike the main evaluator's, this one takes the middle value for true.
  bool Conditional() {
    if (stack_.size() < 3) return false;
    const Operands operands = Operands(stack_).last(3);
    return Replace(3, operands[static_cast<uint8_t>(operands[0].number) ? 1 : 2]);
  }

  bool Access(IfrOp op) {
    const auto variable = FindVariableByStoreId(op[ifr::kStoreId], control_);
    if (!variable) return false;
    const size_t offset = Variables()[*variable]->Has(kVariableNameValue) ? 0 : op[ifr::kAccessOffset];
    const size_t width = GetTypeWidth(op[ifr::kAccessType]);
    if (op.Is(kGet)) return PushNumber(ReadVariableNumber(*variable, offset, width), working_type_);

    if (stack_.empty()) return false;
    const IFR_VALUE& value = stack_.back();
    return value.type == IfrType::kUndefined ||
           !EFI_ERROR(WriteVariableNumber(*variable, offset, width, value.number));
  }

  // The map's scope holds pairs of a value to match and a result.
  bool Map(IfrOp map) {
    if (stack_.empty()) return false;
    IFR_VALUE candidate = Undefined();
    for (IfrOp match = map.FirstChild(); match; match = match.NextSibling().NextSibling()) {
      candidate = EvaluateReadWriteExpression(match, control_);
      if (CompareIfrValues(stack_.back(), candidate, control_.hii_handle) == 0) {
        return Replace(1, EvaluateReadWriteExpression(match.NextSibling(), control_));
      }
    }
    return Replace(1, candidate);
  }

  bool Push(IFR_VALUE value) {
    working_type_ = value.type;
    stack_.push_back(std::move(value));
    return true;
  }

  bool PushNumber(std::optional<uint64_t> number, IfrType type) {
    return number && Push(IFR_VALUE::Number(*number, type));
  }

  bool Replace(size_t operands, IFR_VALUE result) {
    stack_.resize(stack_.size() - operands);
    return Push(std::move(result));
  }

  const CONTROL_RECORD& control_;
  std::vector<IFR_VALUE> stack_;
  IfrType working_type_ = IfrType::kBoolean;  // of the last value pushed; GET takes it over
};

}  // namespace

IFR_VALUE EvaluateReadWriteExpression(IfrOp first, const CONTROL_RECORD& control) {
  return ReadWriteEvaluator(control).Evaluate(first);
}

}  // namespace engine
