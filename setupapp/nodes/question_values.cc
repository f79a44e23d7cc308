#include "setupapp/nodes/question_values.h"

#include <algorithm>
#include <bit>

#include "engine/browser/date_time.h"
#include "engine/browser/question_edits.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"

namespace setupapp {
namespace {

using engine::CONTROL_RECORD;
using engine::ControlType;
using engine::QuestionOption;
using ui::WidgetValue;

size_t WidthOf(const CONTROL_RECORD& control) { return engine::GetQuestionWidth(control.question); }

ui::DisplayBase DisplayBaseOf(const CONTROL_RECORD& control) {
  if (!control.question.Is(IfrOpcode::kNumeric)) return ui::DisplayBase::kHexadecimal;
  switch (control.question[ifr::kFlags] & EFI_IFR_DISPLAY) {
    case EFI_IFR_DISPLAY_INT_DEC:
      return ui::DisplayBase::kSignedDecimal;
    case EFI_IFR_DISPLAY_UINT_HEX:
      return ui::DisplayBase::kHexadecimal;
    default:
      return ui::DisplayBase::kDecimal;
  }
}

WidgetValue ReadCachedValue(const CONTROL_RECORD& control, ui::VALUE_KIND kind) {
  ByteVector bytes(WidthOf(control));
  engine::ReadVariableValue(control.variable, control.offset, bytes);
  return WidgetValue::FromBytes(bytes, kind);
}

WidgetValue ReadDateTime(const CONTROL_RECORD& control) {
  EFI_TIME time = {};
  return EFI_ERROR(engine::GetDateTimeValue(control, time)) ? WidgetValue() : time;
}

// The other half may have moved on since the editor was opened.
EFI_STATUS WriteDateTime(const CONTROL_RECORD& control, const EFI_TIME& edited) {
  EFI_TIME time = {};
  engine::GetDateTimeValue(control, time);
  if (control.type == ControlType::kDate) {
    time.Year = edited.Year;
    time.Month = edited.Month;
    time.Day = edited.Day;
  } else {
    time.Hour = edited.Hour;
    time.Minute = edited.Minute;
    time.Second = edited.Second;
  }
  return engine::SetDateTimeValue(control, time);
}

EFI_STATUS WriteString(const CONTROL_RECORD& control, std::u16string_view text) {
  ByteVector bytes(WidthOf(control));
  uefi::StoreBytes(bytes, 0, ElementBytes(text.substr(0, bytes.size() / sizeof(char16_t))));
  return engine::WriteVariableValue(control.variable, control.offset, bytes);
}

EFI_STATUS WriteOption(const CONTROL_RECORD& control, size_t index) {
  const std::vector<QuestionOption> options = engine::GetQuestionOptions(control).options;
  if (index >= options.size()) return EFI_INVALID_PARAMETER;
  const uint64_t value = options[index].value;
  if (engine::IsDeletionQuestion(control))
    return engine::DeleteChosenOption(control, static_cast<uint16_t>(value));
  return engine::WriteVariableNumber(control.variable, control.offset, WidthOf(control), value);
}

EFI_STATUS Store(const CONTROL_RECORD& control, const WidgetValue& value) {
  switch (control.type) {
    case ControlType::kDate:
    case ControlType::kTime:
      return WriteDateTime(control, value.time());
    case ControlType::kOneOf:
      return WriteOption(control, value.number());
    case ControlType::kString:
      return WriteString(control, value.text());
    default:
      return engine::WriteVariableNumber(control.variable, control.offset, WidthOf(control), value.number());
  }
}

}  // namespace

ui::VALUE_KIND GetNumericKind(const CONTROL_RECORD& control) {
  const bool is_signed = DisplayBaseOf(control) == ui::DisplayBase::kSignedDecimal;
  const int size = std::countr_zero(std::clamp<size_t>(WidthOf(control), 1, sizeof(uint64_t)));
  return static_cast<ui::VALUE_KIND>((is_signed ? ui::VALUE_KIND_S8 : ui::VALUE_KIND_U8) + size);
}

ui::NumberRange GetNumericRange(const CONTROL_RECORD& control) {
  const ui::VALUE_KIND kind = GetNumericKind(control);
  return {ui::ReadValueByKind(engine::GetQuestionMinimum(control.question), kind),
          ui::ReadValueByKind(engine::GetQuestionMaximum(control.question), kind),
          engine::GetQuestionStep(control.question), DisplayBaseOf(control)};
}

std::vector<std::u16string> CollectControlOptions(const CONTROL_RECORD& control) {
  const engine::QuestionOptions list = engine::GetQuestionOptions(control);
  std::vector<std::u16string> texts;
  for (const QuestionOption& option : list.options) {
    texts.push_back(engine::GetHiiString(list.hii_handle, option.text).value_or(u""));
  }
  return texts;
}

WidgetValue ReadQuestionValue(const CONTROL_RECORD& control) {
  switch (control.type) {
    case ControlType::kText: {
      const EFI_STRING_ID id = control.question[ifr::kTextTwo];
      return id ? engine::GetHiiString(control.hii_handle, id).value_or(u"") : u"";
    }
    case ControlType::kDate:
    case ControlType::kTime:
      return ReadDateTime(control);
    case ControlType::kOneOf:
      return engine::SyncSelectedOption(control, engine::GetQuestionOptions(control).options);
    case ControlType::kCheckBox:
    case ControlType::kCheckBoxVariant:
      return ReadCachedValue(control, ui::VALUE_KIND_U8).number() != 0;
    case ControlType::kNumeric:
      return ReadCachedValue(control, GetNumericKind(control));
    case ControlType::kString:
      return ReadCachedValue(control, ui::VALUE_KIND_STRING);
    default:
      return {};
  }
}

void WriteQuestionValue(const CONTROL_RECORD& control, const WidgetValue& value) {
  // An edit field commits whenever it loses the focus, and that must not cost a reset.
  if (value == ReadQuestionValue(control)) return;
  engine::EditQuestion(control, [&] { return Store(control, value); });
}

}  // namespace setupapp
