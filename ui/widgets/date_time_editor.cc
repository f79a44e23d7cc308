#include "ui/widgets/date_time_editor.h"

#include <algorithm>

#include "engine/browser/calendar.h"
#include "engine/strings/hii_strings.h"
#include "pictures/widgets.h"
#include "strings/widgets.h"
#include "uefi/text.h"
#include "ui/core/application.h"
#include "ui/widgets/setup_item.h"
#include "ui/widgets/style.h"

namespace ui {
namespace {

using engine::KeyAction;

constexpr Size kDefaultFieldSize = {56, 28};
constexpr int kArrowHeight = 20;
constexpr size_t kFieldDigits = 2;
constexpr size_t kYearDigits = 4;

struct FieldRange {
  int first;
  int last;
};
constexpr FieldRange kMonths = {1, 12};
constexpr FieldRange kYears = {1990, 2100};
constexpr FieldRange kHours = {0, 23};
constexpr FieldRange kMinutes = {0, 59};
constexpr FieldRange kSeconds = {0, 59};

template <typename Number>
void StepRound(Number& number, FieldRange range, int step) {
  const bool at_end = static_cast<int>(number) == (step > 0 ? range.last : range.first);
  number = static_cast<Number>(at_end ? (step > 0 ? range.first : range.last) : number + step);
}

std::u16string TwoDigits(unsigned number) { return uefi::ToDecimal(number, kFieldDigits); }

template <typename Number>
void SetClamped(Number& field, FieldRange range, unsigned number) {
  field = static_cast<Number>(std::clamp(static_cast<int>(number), range.first, range.last));
}

// The character of the key being dispatched, when it is a digit.
char16_t TypedDigit() {
  const EFI_INPUT_KEY key = GetUiApplication().GetKeyData().Key;
  return key.ScanCode == SCAN_NULL && uefi::IsDigit(key.UnicodeChar) ? key.UnicodeChar : 0;
}

bool IsCaptionProperty(WIDGET_PROPERTY_ID id) {
  return id == WIDGET_PROP_FONT || id == WIDGET_PROP_FONT_SIZE || id == WIDGET_PROP_BACK_COLOUR ||
         (id >= WIDGET_PROP_TEXT_COLOUR && id <= WIDGET_PROP_TEXT_COLOUR_HOVER);
}

void ReadPictures(const PropertyList& properties, WIDGET_PROPERTY_ID id, CSetupItemWidget& button) {
  properties.Read(id, button.Pictures());
  button.UpdateColours();
}

}  // namespace

CDateTimeEditor::CDateTimeEditor(CView& parent)
    : CTextWidget(parent),
      editor_(GetLabelView().AddChild()),
      set_button_(AddButton([this] { OnSet(); })),
      cancel_button_(AddButton([this] { OnEditorCancel(); })) {
  KeepToOneLine();
  editor_.SetVisible(false);

  for (size_t i = 0; i < kFieldCount; ++i) {
    const Column column = {&AddButton([this, i] { Step(i, 1); }), &AddValueLabel(editor_),
                           &AddButton([this, i] { Step(i, -1); })};
    column.up->Pictures()[Look::kNormal] = pictures::kStepUp;
    column.down->Pictures()[Look::kNormal] = pictures::kStepDown;
    column.field->EditStyle().horizontal_alignment = Align::kCentre;
    column.field->EditStyle().multi_line = false;
    columns_[i] = column;
  }
}

CSetupItemWidget& CDateTimeEditor::AddButton(std::function<void()> action) {
  auto& button = editor_.Add<CSetupItemWidget>();
  button.SetUserData(this);
  button.SetEventCallback([action = std::move(action)](UserData*, Notification& notification) {
    if (notification.code == WIDGET_NOTIFY_ACTIVATE) action();
  });
  return button;
}

void CDateTimeEditor::ApplyProperties(const PropertyList& properties) {
  CTextWidget::ApplyProperties(properties);
  ApplyFieldProperties(properties);
  PlaceParts(properties);
  StyleParts(properties);
  UpdateColours();
}

// Three columns of an up arrow, a field and a down arrow, above the two buttons.
void CDateTimeEditor::PlaceParts(const PropertyList& properties) {
  const auto scaled = [&](WIDGET_PROPERTY_ID x, WIDGET_PROPERTY_ID y) {
    return Point{ScaleX(properties.Get(x).value_or(0)), ScaleY(properties.Get(y).value_or(0))};
  };
  const Point margin = scaled(WIDGET_PROP_LAYOUT_LEFT, WIDGET_PROP_LAYOUT_TOP);
  const Point gap = scaled(WIDGET_PROP_LAYOUT_GAP_X, WIDGET_PROP_LAYOUT_GAP_Y);
  const Size field = {properties.Get(WIDGET_PROP_FIELD_WIDTH).value_or(ScaleX(kDefaultFieldSize.width)),
                      properties.Get(WIDGET_PROP_FIELD_HEIGHT).value_or(ScaleY(kDefaultFieldSize.height))};
  const Size arrow = {field.width, ScaleY(kArrowHeight)};

  Point at = margin;
  const auto stack = [&](CView& view, Size size) {
    view.SetFrame(Rect::At(at, size));
    at.y += size.height + gap.y;
  };
  for (const Column& column : columns_) {
    at.y = margin.y;
    stack(column.up->GetView(), arrow);
    stack(column.field->GetView(), field);
    stack(column.down->GetView(), arrow);
    at.x += field.width + gap.x;
  }
  const Rect button = {margin.x, at.y, (at.x - margin.x) / 2 - gap.x, field.height};
  set_button_.GetView().SetFrame(button);
  cancel_button_.GetView().SetFrame(button.Moved({button.width + gap.x, 0}));
  editor_.SetSize({at.x, button.bottom() + margin.y});
}

void CDateTimeEditor::StyleParts(const PropertyList& properties) {
  for (const Column& column : columns_) {
    ReadPictures(properties, WIDGET_PROP_UP_BUTTON_IMAGE, *column.up);
    ReadPictures(properties, WIDGET_PROP_DOWN_BUTTON_IMAGE, *column.down);
    column.field->GetView().SetBackgroundColor(back_colours_[Look::kNormal]);
  }
  PropertyList captions = {style::CentredText(), style::TextColour(text_colours_[Look::kNormal])};
  for (const WIDGET_PROPERTY& property : properties) {
    if (IsCaptionProperty(property.id)) captions.Set(property);
  }
  set_button_.ApplyProperties(captions);
  ReadPictures(properties, WIDGET_PROP_SET_BUTTON_IMAGE, set_button_);
  cancel_button_.ApplyProperties(captions);
  ReadPictures(properties, WIDGET_PROP_CANCEL_BUTTON_IMAGE, cancel_button_);
  NameButtons();
}

// Again at each opening, since the language may have changed meanwhile.
void CDateTimeEditor::NameButtons() {
  set_button_.SetItemText(engine::OwnString(STR_EDITOR_SET));
  cancel_button_.SetItemText(engine::OwnString(STR_EDITOR_CANCEL));
}

void CDateTimeEditor::SetValue(WidgetValue value) {
  CTextWidget::SetValue(std::move(value));
  if (value_) label_.SetText(ValueToText(value_, GetValueKind()).value_or(u""));
  if (!editing_) FitToText();
}

// The first look that applies and has a colour of its own.
void CDateTimeEditor::UpdateColours() {
  Look look = Look::kNormal;
  if (focused_ && text_colours_[Look::kFocused]) look = Look::kFocused;
  if (hovered_ && text_colours_[Look::kHovered]) look = Look::kHovered;
  if (GetState() == WidgetState::kDisabled && text_colours_[Look::kDisabled]) look = Look::kDisabled;
  ShowTextColour(label_.GetView(), look);
}

void CDateTimeEditor::OpenEditor() {
  editing_ = true;
  edited_ = value_.time();
  current_field_ = 0;
  entry_.clear();
  NameButtons();
  ShowFields();
  label_.GetView().SetVisible(false);
  editor_.SetVisible(true);
  closed_height_ = GetView().GetHeight();
  GetView().SetHeight(GetLabelView().GetY() + editor_.GetHeight());
  Notify(Gate::kAlways, {WIDGET_NOTIFY_TIMER, EDITOR_OPENED});
}

void CDateTimeEditor::CloseEditor() {
  if (!std::exchange(editing_, false)) return;
  editor_.SetVisible(false);
  label_.GetView().SetVisible(true);
  GetView().SetHeight(closed_height_);
  Notify(Gate::kAlways, {WIDGET_NOTIFY_TIMER, EDITOR_CLOSED});
}

void CDateTimeEditor::OnSet() {
  FinishEntry();
  SetValue(edited_);
  Notify(Gate::kAlways, {WIDGET_NOTIFY_ACTIVATE, edited_});
  CloseEditor();
}

void CDateTimeEditor::OnEditorCancel() {
  Notify(Gate::kAlways, {WIDGET_NOTIFY_ACTIVATE});
  CloseEditor();
}

void CDateTimeEditor::Step(size_t field, int step) {
  FinishEntry();
  StepField(edited_, field, step);
  ShowFields();
}

size_t CDateTimeEditor::FieldWidth(size_t) const { return kFieldDigits; }

void CDateTimeEditor::MoveToField(int step) {
  FinishEntry();
  StepRound(current_field_, {0, kFieldCount - 1}, step);
  ShowFields();
}

// The first digit starts the field anew; once it is full the next field is current.
void CDateTimeEditor::TypeDigit(char16_t digit) {
  entry_ += digit;
  if (entry_.size() < FieldWidth(current_field_)) return ShowFields();
  MoveToField(1);
}

void CDateTimeEditor::FinishEntry() {
  if (entry_.empty()) return;
  unsigned number = 0;
  for (const char16_t digit : entry_) number = number * 10 + (digit - u'0');
  SetField(edited_, current_field_, number);
  entry_.clear();
}

void CDateTimeEditor::ShowFields() {
  const auto texts = FieldTexts(edited_);
  for (size_t i = 0; i < kFieldCount; ++i) {
    CTextLabel& field = *columns_[i].field;
    field.SetText(i == current_field_ && !entry_.empty() ? entry_ : texts[i]);
    field.GetView().SetDrawShadow(i == current_field_);
    ShowTextColour(field.GetView(), Look::kNormal);
    if (i == current_field_) ShowTextColour(field.GetView(), Look::kFocused);
  }
}

bool CDateTimeEditor::OnKey(KeyAction key) {
  if (editing_) return OnEditorKey(key);
  if (key != KeyAction::kEnter || !IsActive()) return CTextWidget::OnKey(key);
  OpenEditor();
  return true;
}

bool CDateTimeEditor::OnEditorKey(KeyAction key) {
  switch (key) {
    case KeyAction::kUp:
    case KeyAction::kDown:
      Step(current_field_, key == KeyAction::kUp ? 1 : -1);
      return true;
    case KeyAction::kPlus:
    case KeyAction::kMinus:
      Step(current_field_, key == KeyAction::kPlus ? 1 : -1);
      return true;
    case KeyAction::kLeft:
    case KeyAction::kRight:
      MoveToField(key == KeyAction::kRight ? 1 : -1);
      return true;
    case KeyAction::kEnter:
      OnSet();
      return true;
    case KeyAction::kEscape:
      CloseEditor();
      return true;
    default:
      if (const char16_t digit = TypedDigit()) {
        TypeDigit(digit);
        return true;
      }
      return false;
  }
}

void CDateTimeEditor::OnPointerUpOutside(const PointerEvent& event) {
  if (!event.hit || !GetView().IsAncestorOf(*event.hit)) CloseEditor();
}

void CDateTimeEditor::OnFocusOut() {
  CTextWidget::OnFocusOut();
  CloseEditor();
}

CDateWidget::CDateWidget(CView& parent) : CDateTimeEditor(parent) { text_colours_[Look::kNormal] = kWhite; }

namespace {

enum { kMonth, kDay, kYear };
enum { kHour, kMinute, kSecond };

uint8_t LastDay(const EFI_TIME& time) {
  return static_cast<uint8_t>(engine::DaysInMonth(time.Year, time.Month));
}

}  // namespace

void CDateWidget::StepField(EFI_TIME& time, size_t field, int step) const {
  if (field == kMonth) StepRound(time.Month, kMonths, step);
  if (field == kDay) StepRound(time.Day, {1, LastDay(time)}, step);
  if (field == kYear) StepRound(time.Year, kYears, step);
  time.Day = std::min(time.Day, LastDay(time));
}

void CDateWidget::SetField(EFI_TIME& time, size_t field, unsigned number) const {
  if (field == kMonth) SetClamped(time.Month, kMonths, number);
  if (field == kDay) SetClamped(time.Day, {1, LastDay(time)}, number);
  if (field == kYear) SetClamped(time.Year, kYears, number);
  time.Day = std::min(time.Day, LastDay(time));
}

size_t CDateWidget::FieldWidth(size_t field) const { return field == kYear ? kYearDigits : kFieldDigits; }

auto CDateWidget::FieldTexts(const EFI_TIME& time) const -> std::array<std::u16string, kFieldCount> {
  return {TwoDigits(time.Month), TwoDigits(time.Day), uefi::ToDecimal(time.Year, kYearDigits)};
}

void CTimeWidget::StepField(EFI_TIME& time, size_t field, int step) const {
  if (field == kHour) StepRound(time.Hour, kHours, step);
  if (field == kMinute) StepRound(time.Minute, kMinutes, step);
  if (field == kSecond) StepRound(time.Second, kSeconds, step);
}

void CTimeWidget::SetField(EFI_TIME& time, size_t field, unsigned number) const {
  if (field == kHour) SetClamped(time.Hour, kHours, number);
  if (field == kMinute) SetClamped(time.Minute, kMinutes, number);
  if (field == kSecond) SetClamped(time.Second, kSeconds, number);
}

auto CTimeWidget::FieldTexts(const EFI_TIME& time) const -> std::array<std::u16string, kFieldCount> {
  return {TwoDigits(time.Hour), TwoDigits(time.Minute), TwoDigits(time.Second)};
}

}  // namespace ui
