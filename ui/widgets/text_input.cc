#include "ui/widgets/text_input.h"

#include "ui/core/application.h"

namespace ui {
namespace {

using engine::KeyAction;

constexpr size_t kMaxLines = 9;
constexpr float kLineSpacingExtra = 26;

}  // namespace

CTextInputWidget::CTextInputWidget(CView& parent) : CEditBox(parent) {
  label_.EditStyle().line_spacing_extra = kLineSpacingExtra;
  label_.SetCaret(caret_);
}

void CTextInputWidget::ApplyProperties(const PropertyList& properties) {
  CEditBox::ApplyProperties(properties);
  properties.Read(WIDGET_PROP_TEXT_HALIGN, label_.EditStyle().horizontal_alignment);
  if (const auto x = properties.Get(WIDGET_PROP_LABEL_X)) label_.GetView().SetX(*x);
  label_.EditStyle().right_inset = 2 * (GetLabelView().GetX() + label_.GetView().GetX());
  UpdateColours();
}

void CTextInputWidget::SetValue(WidgetValue value) {
  CEditBox::SetValue(std::move(value));
  if (caret_ > buffer_.size()) MoveCaret(buffer_.size());
}

// The pointer has no look of its own here, and the frame does not change.
void CTextInputWidget::UpdateColours() {
  const Look look = GetState() == WidgetState::kDisabled ? Look::kDisabled
                    : focused_                           ? Look::kFocused
                                                         : Look::kNormal;
  ShowBackColour(GetView(), look);
  ShowTextColour(label_.GetView(), look);
}

bool CTextInputWidget::OnKey(KeyAction key) {
  const EFI_INPUT_KEY typed = GetUiApplication().GetKeyData().Key;
  if (key == KeyAction::kTab || key == KeyAction::kShiftTab) return false;

  // A box greyed out under the focus still moves its caret, but its text is no longer the user's to change.
  const bool editable = IsActive();
  if (key == KeyAction::kLeft || key == KeyAction::kBackspace) {
    if (editable && caret_ > 0 && key == KeyAction::kBackspace) Erase(caret_ - 1, 1);
    if (caret_ > 0) MoveCaret(caret_ - 1);
  } else if (key == KeyAction::kRight) {
    MoveCaret(caret_ + 1);
  } else if (key == KeyAction::kUp || key == KeyAction::kDown) {
    MoveCaretByLine(key == KeyAction::kUp ? -1 : 1);
  } else if (editable && typed.ScanCode == SCAN_NULL && buffer_.size() < MaximumLength()) {
    if (!typed.UnicodeChar) return false;
    Insert(typed.UnicodeChar == u'\r' ? u'\n' : typed.UnicodeChar);
  }
  ShowBuffer();
  return true;
}

void CTextInputWidget::Insert(char16_t character) {
  buffer_.insert(caret_, 1, character);
  ShowBuffer();
  if (label_.GetLayout().GetLines().size() <= kMaxLines) return MoveCaret(caret_ + 1);
  Erase(caret_, 1);
  ShowBuffer();
  ShowLineLimitBox();
}

void CTextInputWidget::MoveCaret(size_t index) {
  caret_ = std::min(index, buffer_.size());
  label_.SetCaret(caret_);
}

void CTextInputWidget::MoveCaretByLine(int step) {
  const CTextLayout& layout = label_.GetLayout();
  // Colour escapes take room in the buffer, but none in the layout.
  const size_t caret = std::min(caret_, layout.GetText().size());
  const size_t line = layout.LineOfIndex(caret);
  if (line + step >= layout.GetLines().size()) return;
  const int x = layout.MeasureTextRun(layout.GetLines()[line].start, caret);
  const auto round = step < 0 ? CTextLayout::Round::kUp : CTextLayout::Round::kDown;
  MoveCaret(layout.CharIndexAtX(round, line + step, x));
}

void CTextInputWidget::OnClick(const PointerEvent& event) {
  if (!IsActive()) return;
  const CTextLayout& layout = label_.GetLayout();
  const Point at = event.at + GetView().GetBounds().origin() - label_.GetView().GetBounds().origin();
  const float line_height = label_.GetStyle().font_size + kLineSpacingExtra;
  const size_t line = static_cast<size_t>(std::max(at.y, 0) / line_height);
  MoveCaret(line < layout.GetLines().size() ? layout.CaretIndexAtX(line, at.x - layout.GetLines()[line].x)
                                            : buffer_.size());
  ShowOnScreenKeyboard(KeyboardMode::kText);
}

void CTextInputWidget::OnFocusIn() {
  CEditBox::OnFocusIn();
  label_.SetCaret(caret_);
}

void CTextInputWidget::OnFocusOut() {
  CEditBox::OnFocusOut();
  if (!buffer_.empty()) StoreText();
  label_.SetCaret(std::nullopt);
  HideOnScreenKeyboard();
}

// A number that cannot be read, or is out of range, gives way to the old one.
void CTextInputWidget::StoreText() {
  if (!IsNumericKind(GetValueKind())) return SetValue(buffer_);
  const auto number = ReadNumber();
  SetValue(number ? WidgetValue(*number) : value_);
}

}  // namespace ui
