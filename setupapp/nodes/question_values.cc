#include "setupapp/nodes/question_values.h"

#include <algorithm>
#include <bit>

#include "engine/browser/callbacks.h"
#include "engine/browser/date_time.h"
#include "engine/core/globals.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/cache.h"
#include "engine/variables/load_order.h"
#include "post/boot/option_deletion.h"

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

WidgetValue ReadOptionIndex(const CONTROL_RECORD& control) {
  const std::vector<QuestionOption> options = engine::GetQuestionOptions(control).options;
  if (options.empty() || IsDeletionQuestion(control)) return 0;
  if (!engine::ReadVariableNumber(control.variable, control.offset, WidthOf(control))) return 0;
  const auto find = [&](bool use_defaults) {
    const auto value =
        engine::ReadVariableNumber(control.variable, control.offset, WidthOf(control), use_defaults);
    return value ? std::ranges::find(options, *value, &QuestionOption::value) : options.end();
  };

  auto option = find(/*use_defaults=*/false);
  if (option == options.end()) {
    if (engine::LoadOrderKind(control.variable)) return 0;
    if (!control.standard_default.empty()) option = find(/*use_defaults=*/true);
    if (option == options.end()) option = std::ranges::min_element(options, {}, &QuestionOption::value);
    // This is not the user's edit, so it must not make a save fail when the store takes no writes.
    const bool edited = engine::IsVariableEdited(control.variable);
    engine::WriteVariableNumber(control.variable, control.offset, WidthOf(control), option->value);
    if (!edited) engine::AcceptCachedVariable(control.variable);
  }
  return option - options.begin();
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
  switch (control.variable) {
    case engine::kDeleteBootOptionVariable:
      return post::DeleteBootOption(static_cast<uint16_t>(value));
    case engine::kDeleteDriverOptionVariable:
      return post::DeleteDriverOption(static_cast<uint16_t>(value));
    default:
      return engine::WriteVariableNumber(control.variable, control.offset, WidthOf(control), value);
  }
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

bool IsKeptByClock(const CONTROL_RECORD& control) {
  return (control.type == ControlType::kDate || control.type == ControlType::kTime) &&
         (control.question[ifr::kFlags] & EFI_QF_STORAGE) != QF_STORAGE_NORMAL;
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
      return ReadOptionIndex(control);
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

  const bool calls_back = control.Has(engine::kControlInteractive) && !IsKeptByClock(control);
  engine::SaveControlOldValue(calls_back ? &control : nullptr);
  EFI_STATUS status = Store(control, value);
  if (!EFI_ERROR(status) && calls_back) {
    status = engine::InvokeControlCallback(control, control.question_id, engine::EngineAction::kChanging);
  }
  engine::SaveControlOldValue(nullptr);
  if (!EFI_ERROR(status) && control.Has(engine::kControlResetRequired)) engine::ResetRequired = true;
}

bool IsDeletionQuestion(const CONTROL_RECORD& control) {
  return control.variable == engine::kDeleteBootOptionVariable ||
         control.variable == engine::kDeleteDriverOptionVariable;
}

}  // namespace setupapp
