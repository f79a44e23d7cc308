#include "engine/ifr/question.h"

#include "engine/core/driver_instance.h"
#include "engine/ifr/conditions.h"
#include "engine/variables/cache_types.h"
#include "strings/engine.h"
#include "uefi/protocols/hii_config_access.h"

namespace engine {
namespace {

using enum IfrOpcode;

constexpr EFI_GUID kCheckBoxVariantGuid = "7FDE1BF0-D936-4E50-AEF6-56A16D461CB6"_guid;

enum RangeField { kMinimum, kMaximum, kStep };

uint64_t GetRangeField(IfrOp numeric, RangeField field) {
  const size_t width = GetQuestionWidth(numeric);
  return numeric.Number(ifr::kRangeOffset + field * width, width);
}

size_t GetOptionWidth(IfrOp option) {
  const IfrType type = option[ifr::kOptionType];
  return type <= IfrType::kUint64 ? 1 << static_cast<int>(type) : 1;
}

// Gathers the options of a scope. `chain` holds the conditions from the outermost SUPPRESS_IF inwards.
void CollectQuestionOptions(const CONTROL_RECORD& control, IfrOp scope, std::vector<IfrOp>& chain,
                            std::vector<IfrOp>& options) {
  for (IfrOp op = scope.FirstChild(); op; op = op.NextSibling()) {
    if (op.Is(kOneOfOption)) {
      if (EvaluateOpcodeCondition(control, chain) != ConditionResult::kSuppressed) options.push_back(op);
    } else if (op.Is(kSuppressIf) || (!chain.empty() && IsDisplayCondition(op))) {
      chain.push_back(op);
      CollectQuestionOptions(control, op, chain, options);
      chain.pop_back();
    } else {
      CollectQuestionOptions(control, op, chain, options);
    }
  }
}

std::vector<IfrOp> ShownOptions(const CONTROL_RECORD& control) {
  std::vector<IfrOp> chain;
  std::vector<IfrOp> options;
  CollectQuestionOptions(control, control.question, chain, options);
  return options;
}

}  // namespace

bool IsQuestion(IfrOp op) {
  switch (op.code()) {
    case kOneOf:
    case kCheckBox:
    case kNumeric:
    case kPassword:
    case kAction:
    case kRef:
    case kDate:
    case kTime:
    case kString:
    case kOrderedList:
      return true;
    default:
      return false;
  }
}

bool IsDisplayCondition(IfrOp op) { return op.Is(kSuppressIf) || op.Is(kGrayOutIf) || op.Is(kDisableIf); }

bool IsValidationCondition(IfrOp op) { return op.Is(kInconsistentIf) || op.Is(kNoSubmitIf); }

EFI_STRING_ID GetQuestionPrompt(IfrOp op) {
  return IsQuestion(op) || op.Is(kResetButton) ? op[ifr::kPrompt] : 0;
}

EFI_STRING_ID GetQuestionHelp(IfrOp op) {
  return IsQuestion(op) || op.Is(kResetButton) || op.Is(kText) ? op[ifr::kHelp] : 0;
}

EFI_STRING_ID GetTitleToken(IfrOp op) {
  if (op.Is(kForm)) return op[ifr::kFormTitle];
  if (op.Is(kSubtitle)) return op[ifr::kPrompt];
  return op.Is(kFormSet) ? op[ifr::kFormSetTitle] : 0;
}

uint64_t GetQuestionMinimum(IfrOp op) {
  if (op.Is(kPassword)) return op[ifr::kPasswordMinSize];
  if (op.Is(kString)) return op[ifr::kStringMinSize];
  return op.Is(kNumeric) ? GetRangeField(op, kMinimum) : 0;
}

uint64_t GetQuestionMaximum(IfrOp op) {
  if (op.Is(kPassword)) return op[ifr::kPasswordMaxSize];
  if (op.Is(kString)) return op[ifr::kStringMaxSize];
  return op.Is(kNumeric) ? GetRangeField(op, kMaximum) : 0;
}

uint64_t GetQuestionStep(IfrOp op) { return op.Is(kNumeric) ? GetRangeField(op, kStep) : 0; }

size_t GetQuestionWidth(IfrOp op) {
  switch (op.code()) {
    case kOneOf:
    case kNumeric:
      return 1 << (op[ifr::kFlags] & EFI_IFR_NUMERIC_SIZE);
    case kCheckBox:
      return sizeof(BOOLEAN);
    case kDate:
      return sizeof(EFI_HII_DATE);
    case kTime:
      return sizeof(EFI_HII_TIME);
    case kPassword:
    case kString:
      return GetQuestionMaximum(op) * sizeof(char16_t);
    default:
      return 0;
  }
}

size_t GetControlValueWidth(const CONTROL_RECORD& control) {
  if (control.type == ControlType::kText) return sizeof(EFI_STRING_ID);
  if (control.type == ControlType::kOrderedList) return control.question[ifr::kMaxContainers];
  return control.type == ControlType::kCheckBoxVariant ? 0 : GetQuestionWidth(control.question);
}

size_t GetControlStorageWidth(const CONTROL_RECORD& control) {
  if (!control.question.Is(kOrderedList)) return GetQuestionWidth(control.question);
  return control.question[ifr::kMaxContainers] * GetOptionValueWidth(control);
}

QuestionOptions GetQuestionOptions(const CONTROL_RECORD& control) {
  if (control.question.Is(kCheckBox))
    return {Handles().own_hii_handle, {{STR_DISABLED, 0}, {STR_ENABLED, 1}}};

  QuestionOptions result{control.hii_handle};
  for (const IfrOp option : ShownOptions(control)) {
    result.options.push_back({option[ifr::kOptionText],
                              option.Number(ifr::kOptionValueOffset, GetOptionWidth(option)),
                              option[ifr::kOptionFlags]});
  }
  return result;
}

size_t GetOptionValueWidth(const CONTROL_RECORD& control) {
  const std::vector<IfrOp> options = ShownOptions(control);
  return options.empty() ? 1 : GetOptionWidth(options.front());
}

void CloneQuestionOpcodes(CONTROL_RECORD& control, std::span<const QuestionOption> options,
                          std::optional<EFI_STRING_ID> prompt) {
  if (!IsQuestion(control.question)) return;
  control.prompt = prompt.value_or(control.question[ifr::kPrompt]);

  ByteWriter out;
  out.Write(control.question.code()).U8(control.question.length() | kIfrScopeBit);
  out.U16(control.prompt).Bytes(control.question.Bytes(ifr::kHelp.offset));
  for (const QuestionOption& option : options) {
    out.Write(kOneOfOption).U8(ifr::kOptionValueOffset + sizeof(uint16_t));
    out.U16(option.text).U8(option.flags).Write(IfrType::kUint16).U16(option.value);
  }
  out.Write(kEnd).U8(kIfrHeaderSize);

  control.cloned_opcodes = out.Take();
  control.question = IfrOp(control.cloned_opcodes);
}

ControlType GetCheckBoxType(IfrOp check_box) {
  for (const IfrOp op : check_box.Inside()) {
    if (op.Is(kGuid) && op[ifr::kGuid] == kCheckBoxVariantGuid) return ControlType::kCheckBoxVariant;
  }
  return ControlType::kCheckBox;
}

bool IsPasswordEncoded(const CONTROL_RECORD& control) {
  return control.variable == kPasswordVariable || control.variable == kHddSecurityVariable;
}

}  // namespace engine
