#include "engine/ifr/question_details.h"

#include <algorithm>

#include "engine/ifr/conditions.h"
#include "engine/ifr/question.h"
#include "engine/ifr/value.h"
#include "uefi/protocols/hii_config_access.h"

namespace engine {
namespace {

using enum IfrOpcode;

constexpr uint16_t kStandardStore = 0;
// The boards' forms use this id, and not the standard's 1.
constexpr uint16_t kManufacturingStore = 0x20;

constexpr uint32_t kRefreshPeriodsPerSecond = 5;

uint32_t ControlFlagsOf(IfrOp question) {
  const uint8_t flags = IsQuestion(question) ? question[ifr::kQuestionFlags] : 0;
  return (flags & EFI_IFR_FLAG_RESET_REQUIRED ? kControlResetRequired : 0) |
         (flags & EFI_IFR_FLAG_READ_ONLY ? kControlReadOnly : 0) |
         (flags & EFI_IFR_FLAG_CALLBACK ? kControlInteractive : 0);
}

uint32_t RefreshPeriodOf(const CONTROL_RECORD& control) {
  const IfrOp question = control.question;
  for (const IfrOp op : question.Inside()) {
    if (op.Is(kRefresh))
      return std::min<uint32_t>(op[ifr::kRefreshInterval] * kRefreshPeriodsPerSecond, UINT8_MAX);
  }
  if (question.Is(kDate) || question.Is(kTime)) {
    return (question[ifr::kFlags] & EFI_QF_STORAGE) == QF_STORAGE_TIME ? kRefreshPeriodsPerSecond : 0;
  }
  return question.Is(kAction) && GetEnclosingSuppressValue(control) == kPolledActionValue ? 1 : 0;
}

// The value at `offset` of an option or a DEFAULT.
ByteVector ValueAt(IfrOp op, size_t offset, IfrType type, const CONTROL_RECORD& control) {
  if (type != IfrType::kBuffer && type != IfrType::kRef) {
    return CopyTypedValue(IFR_VALUE::Number(op.Number(offset, GetTypeWidth(type)), type), control);
  }
  ByteVector bytes = ToVector(op.Bytes(offset));
  if (type == IfrType::kRef) bytes.resize(sizeof(EFI_HII_REF));
  return bytes;
}

// Empty when the default is known only once its expression has been evaluated.
ByteVector DefaultValue(IfrOp op, const CONTROL_RECORD& control) {
  const IfrType type = op[ifr::kDefaultType];
  if (op.opens_scope() && type > IfrType::kBuffer) return {};
  if (type != IfrType::kOther) return ValueAt(op, ifr::kDefaultValueOffset, type, control);

  const IfrOp expression = op.FirstChild().Is(kValue) ? op.FirstChild().FirstChild() : IfrOp();
  const auto constant = expression.Next().Is(kEnd) ? GetConstant(expression) : std::nullopt;
  return constant ? CopyTypedValue(*constant, control) : ByteVector();
}

void ReadDefault(IfrOp op, CONTROL_RECORD& control) {
  const DefaultEntry& entry =
      control.defaults.emplace_back(DefaultEntry{op[ifr::kDefaultId], DefaultValue(op, control)});
  if (entry.value.empty()) {
    if (op.opens_scope() || op[ifr::kDefaultType] == IfrType::kOther)
      control.flags |= kControlEvaluatedDefault;
  } else if (entry.store_id == kStandardStore) {
    control.standard_default = entry.value;
  } else if (entry.store_id == kManufacturingStore) {
    control.manufacturing_default = entry.value;
  }
}

void ReadOptionDefault(IfrOp option, CONTROL_RECORD& control) {
  const auto value = [&] {
    return ValueAt(option, ifr::kOptionValueOffset, option[ifr::kOptionType], control);
  };
  if (option[ifr::kOptionFlags] & EFI_IFR_OPTION_DEFAULT) control.standard_default = value();
  if (option[ifr::kOptionFlags] & EFI_IFR_OPTION_DEFAULT_MFG) control.manufacturing_default = value();
}

// Gives all defaults one width. Where the question declares it, a default cannot reach its neighbours. A
// standard or manufacturing default that the question lacks stays empty: zeros would be a value that nobody
// gave, and loading those defaults would write it.
void EvenOutDefaults(CONTROL_RECORD& control) {
  size_t width = std::max(control.standard_default.size(), control.manufacturing_default.size());
  for (const DefaultEntry& entry : control.defaults) width = std::max(width, entry.value.size());
  if (width == 0) return;

  if (const size_t declared = GetQuestionWidth(control.question)) width = declared;
  if (control.question.Is(kOrderedList))
    width = std::max<size_t>(width, control.question[ifr::kMaxContainers]);

  for (ByteVector* value : {&control.standard_default, &control.manufacturing_default}) {
    if (!value->empty()) value->resize(width);
  }
  for (DefaultEntry& entry : control.defaults) entry.value.resize(width);
}

}  // namespace

void ReadQuestionDetails(CONTROL_RECORD& control, bool on_standard_form) {
  const IfrOp question = control.question;
  control.flags |= ControlFlagsOf(question) | RefreshPeriodOf(control) << kControlRefreshShift;

  if (question.Is(kCheckBox)) {
    if (question[ifr::kFlags] & EFI_IFR_CHECKBOX_DEFAULT) control.standard_default = {true};
    if (question[ifr::kFlags] & EFI_IFR_CHECKBOX_DEFAULT_MFG) control.manufacturing_default = {true};
  }

  for (const IfrOp op : question.Inside()) {
    switch (op.code()) {
      case kOneOfOption:
        ReadOptionDefault(op, control);
        break;
      case kDefault:
        ReadDefault(op, control);
        break;
      case kLocked:
        control.flags |= kControlReadOnly;
        break;
      case kRefreshId:
        control.flags |= kControlRefreshGroup;
        break;
      case kVarStoreDevice:
        if (!control.device_path) control.device_path = op[ifr::kStoreDevicePath];
        break;
      case kMap:
      case kRead:
      case kWrite:
        if (on_standard_form) control.flags |= kControlReadWrite;
        break;
      default:
        break;
    }
  }
  EvenOutDefaults(control);
}

}  // namespace engine
