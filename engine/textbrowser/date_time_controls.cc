#include "engine/textbrowser/date_time_controls.h"

#include <utility>

#include "engine/browser/calendar.h"
#include "engine/browser/date_time.h"
#include "engine/browser/question_edits.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/text_layout.h"
#include "strings/text_browser.h"
#include "uefi/text.h"

namespace engine {
namespace {

struct FieldForm {
  uint8_t EFI_TIME::*member;  // none for the year, which is wider
  int first;
  int last;
  size_t digits;
};

// In the order of DateTimeControl::Field.
constexpr FieldForm kFieldForms[] = {
    {&EFI_TIME::Month, 1, 12, 2}, {&EFI_TIME::Day, 1, 31, 2},    {nullptr, 0, 9999, 4},
    {&EFI_TIME::Hour, 0, 23, 2},  {&EFI_TIME::Minute, 0, 59, 2}, {&EFI_TIME::Second, 0, 59, 2},
};

const FieldForm& FormOf(auto field) { return kFieldForms[static_cast<size_t>(field)]; }

constexpr int kDaysOfEveryMonth = 28;

}  // namespace

int DateTimeControl::GetField(const EFI_TIME& value, Field field) {
  return field == Field::kYear ? value.Year : value.*FormOf(field).member;
}

void DateTimeControl::SetField(EFI_TIME& value, Field field, int number) {
  if (field == Field::kYear) {
    value.Year = static_cast<uint16_t>(number);
  } else {
    value.*FormOf(field).member = static_cast<uint8_t>(number);
  }
}

void DateTimeControl::StepField(EFI_TIME& value, Field field, int step) {
  const FieldForm& form = FormOf(field);
  const int number = GetField(value, field) + step;
  const int wrapped = step > 0 ? form.first : form.last;
  SetField(value, field, number >= form.first && number <= form.last ? number : wrapped);
}

std::u16string DateTimeControl::FieldText(const EFI_TIME& value, Field field) {
  return uefi::ToDecimal(GetField(value, field), FormOf(field).digits);
}

EFI_TIME DateTimeControl::Read() const {
  EFI_TIME value{};
  GetDateTimeValue(record(), value);
  return value;
}

bool DateTimeControl::Write(const EFI_TIME& value) const {
  return !EFI_ERROR(SetDateTimeValue(record(), value));
}

void DateTimeControl::WriteStepped(EFI_TIME& value, int) const { Write(value); }

bool DateTimeControl::SetFocus(bool focus) {
  const bool had_focus = focused_;
  if (!ValueControl::SetFocus(focus)) return false;
  if (!had_focus || !focus) selected_ = 0;
  return true;
}

void DateTimeControl::Paint() {
  const EFI_TIME value = Read();
  const Attribute plain = UnlessGreyed(colours_.normal_foreground, colours_.normal_background);
  DrawPrompt();
  // A step can lead to a weekday with a shorter name.
  FillRectangle({ValueColumn(), area_.row, ValueColumns(), 1}, plain);

  int column = ValueColumn();
  const auto draw = [&](std::u16string_view text, Attribute colours) {
    DrawText(column, area_.row, text, colours);
    column += TextColumns(text);
  };
  draw(u"[" + Heading(value), plain);
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) draw({&separator_, 1}, plain);
    const bool selected = i == selected_;
    draw(selected && editing_ ? typed_ : FieldText(value, fields_[i]), selected ? ItemColours() : plain);
  }
  draw(u"]", plain);
}

KeyAction DateTimeControl::MeaningOf(const ACTION_INPUT& input) const {
  const MouseInput* mouse = input.mouse();
  if (!mouse) return input.Meaning();
  const bool hits = IsActivation(input) && (!DateTimeHandlersInstalled() || mouse->column == area_.column);
  return hits ? KeyAction::kEnter : KeyAction::kNone;
}

EFI_STATUS DateTimeControl::HandleInput(ACTION_INPUT& input) {
  if (!focused_ || IsReadOnly()) return EFI_UNSUPPORTED;
  const KeyAction action = MeaningOf(input);
  if (action == KeyAction::kEscape) return std::exchange(editing_, false) ? EFI_SUCCESS : EFI_UNSUPPORTED;
  if (action == KeyAction::kDigit) {
    TypeDigit(input.key()->Key.UnicodeChar);
    return EFI_SUCCESS;
  }

  Commit();
  switch (action) {
    case KeyAction::kTab:
    case KeyAction::kEnter:
      selected_ = (selected_ + 1) % fields_.size();
      return EFI_SUCCESS;
    case KeyAction::kShiftTab:
      selected_ = (selected_ + fields_.size() - 1) % fields_.size();
      return EFI_SUCCESS;
    case KeyAction::kPlus:
    case KeyAction::kMinus:
      Step(action == KeyAction::kPlus ? 1 : -1);
      return EFI_SUCCESS;
    default:
      return EFI_UNSUPPORTED;
  }
}

// The value is written at once. The form's driver hears of it with the commit that follows.
void DateTimeControl::Step(int step) {
  EFI_TIME value = Read();
  StepField(value, fields_[selected_], step);
  WriteStepped(value, step);
  typed_ = FieldText(value, fields_[selected_]);
  editing_ = true;
}

// Digits enter from the right, and push the oldest out.
void DateTimeControl::TypeDigit(char16_t digit) {
  if (!std::exchange(editing_, true)) typed_ = FieldText(Read(), fields_[selected_]);
  typed_.push_back(digit);
  typed_.erase(0, typed_.size() - FormOf(fields_[selected_]).digits);
}

void DateTimeControl::Commit() {
  if (!std::exchange(editing_, false)) return;
  EFI_TIME value = Read();
  SetField(value, fields_[selected_], static_cast<int>(StringToNumber(typed_, NumberBase::kDecimal)));
  EditQuestion(record(), [&] { return SetDateTimeValue(record(), value); });
}

EFI_STATUS DATE_CONTROL::Draw() {
  return DateTimeHandlersInstalled() ? EFI_UNSUPPORTED : DateTimeControl::Draw();
}

std::u16string DATE_CONTROL::Heading(const EFI_TIME& date) const { return WeekdayName(date) + u" "; }

// The clock is the judge of which dates exist. When it takes no day of the month, it objects to the year,
// and the step is undone.
void DATE_CONTROL::WriteStepped(EFI_TIME& date, int step) const {
  if (Write(date)) return;
  if (step > 0) {
    date.Day = 1;
    if (Write(date)) return;
  }
  while (date.Day > kDaysOfEveryMonth) {
    --date.Day;
    if (Write(date)) return;
  }
  date = {};
  GetDateTimeValue(record(), date);
}

}  // namespace engine
