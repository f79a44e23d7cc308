#include "ui/widgets/value_edit.h"

#include "engine/upcalls.h"
#include "uefi/text.h"
#include "ui/core/application.h"

namespace ui {
namespace {

using engine::KeyAction;

constexpr uint64_t kEditKeyPlus = 1;
constexpr uint64_t kEditKeyMinus = 2;

// A step that would pass the bound is not taken.
uint64_t StepValue(VALUE_KIND kind, const NumberRange& range, uint64_t number, bool up) {
  const uint64_t low = RankOf(kind, up ? number : range.minimum);
  const uint64_t high = RankOf(kind, up ? range.maximum : number);
  if (low > high || high - low < range.step) return number;
  return up ? number + range.step : number - range.step;
}

uint64_t AlignValueToStep(const NumberRange& range, uint64_t number) {
  return range.step ? number - (number - range.minimum) % range.step : number;
}

// The character of the key being dispatched; 0 unless it is one that can be seen.
char16_t TypedCharacter() {
  const EFI_INPUT_KEY key = GetUiApplication().GetKeyData().Key;
  return key.ScanCode == SCAN_NULL && key.UnicodeChar >= u' ' ? key.UnicodeChar : 0;
}

}  // namespace

CValueEditWidget::CValueEditWidget(CView& parent) : CEditBox(parent) {
  ShowFrame(true);
  KeepTextToOneLine();
}

void CValueEditWidget::ApplyProperties(const PropertyList& properties) {
  CEditBox::ApplyProperties(properties);
  ApplyFieldProperties(properties);
  commit_on_change_ |= properties.Has(WIDGET_PROP_COMMIT_ON_CHANGE);
  UpdateColours();
}

void CValueEditWidget::UpdateColours() {
  const Look look = CurrentLook();
  const Look plainer = look == Look::kHoveredFocused ? Look::kHovered : look;
  ShowBackColour(GetView(), plainer);
  ShowTextColour(label_.GetView(), plainer);
  // Unlike in other widgets, a look without frame colours has no frame.
  const auto colour = [&](const LookColours& colours) {
    return colours[look] ? colours[look] : colours[plainer] ? colours[plainer] : kClear;
  };
  SetFrameColours(colour(outline_colours_), colour(interior_colours_));
}

bool CValueEditWidget::OnKey(KeyAction key) {
  // A box greyed out or hidden while it had the focus keeps it, but neither edits nor commits.
  if (!IsActive()) return CEditBox::OnKey(key);
  switch (key) {
    case KeyAction::kEnter:
      return Commit();
    case KeyAction::kPlus:
    case KeyAction::kMinus:
      return OnStepKey(key);
    case KeyAction::kBackspace:
      return EraseLast();
    case KeyAction::kSpace:
      return TypeSpace();
    default:
      return CEditBox::OnKey(key) || TypeKey(key);
  }
}

bool CValueEditWidget::TypeKey(KeyAction key) {
  const char16_t character = TypedCharacter();
  const bool replaces = commit_on_change_ && !typing_ && MaximumLength() > 0;
  if (!character || !(replaces || HasRoom())) return false;

  Notify(Gate::kAlways, {WIDGET_NOTIFY_EDIT});
  if (replaces) Erase(0, buffer_.size());
  typing_ = true;
  const bool used = Append(key, character);
  ShowBuffer();
  return used;
}

bool CValueEditWidget::Append(KeyAction key, char16_t character) {
  if (IsPassword()) {
    character = static_cast<char16_t>(Notify(Gate::kAlways, {NotifyCodeOf(key), character}).detail.number());
    if (!character || character == kRefusedCharacter) return false;
  } else if (IsNumericKind(GetValueKind())) {
    const bool hexadecimal = Base() == DisplayBase::kHexadecimal && uefi::HexDigitValue(character);
    if (!hexadecimal && !uefi::IsDigit(character)) return true;
    character = uefi::ToUpper(character);
  }
  if (HasRoom()) buffer_ += character;
  ShowBuffer();
  return true;
}

bool CValueEditWidget::TypeSpace() {
  if (GetValueKind() != VALUE_KIND_STRING || !HasRoom()) return false;
  typing_ = true;
  return Append(KeyAction::kSpace, u' ');
}

bool CValueEditWidget::EraseLast() {
  if (buffer_.empty()) return false;
  if (!std::exchange(typing_, true)) Notify(Gate::kAlways, {WIDGET_NOTIFY_EDIT});
  if (!buffer_.empty()) Erase(buffer_.size() - 1, 1);
  ShowBuffer();
  if (IsPassword()) Notify(Gate::kAlways, {NotifyCodeOf(KeyAction::kBackspace), u'\b'});
  return true;
}

// Unless it is typed, the key counts as unused, so that the page sees it too.
bool CValueEditWidget::OnStepKey(KeyAction key) {
  if (IsPassword()) return TypedCharacter() && HasRoom() && Append(key, TypedCharacter());

  const VALUE_KIND kind = GetValueKind();
  // Names and addresses have hyphens in them, so in the middle of a text the signs are characters.
  if (kind == VALUE_KIND_STRING && typing_) return TypeKey(key);

  const bool up = key == KeyAction::kPlus;
  if (IsNumericKind(kind) && value_) {
    Notify(Gate::kAlways, {WIDGET_NOTIFY_EDIT});
    if (const NumberRange* range = GetModel<NumberRange>()) {
      SetValue(StepValue(kind, *range, ReadValueByKind(value_.number(), kind), up));
    }
    if (commit_on_change_) Commit();
  } else if (kind == VALUE_KIND_STRING && commit_on_change_) {
    // The string's driver does the stepping, and asks which key it was.
    GetUiApplication().SetEditKeyFlags(up ? kEditKeyPlus : kEditKeyMinus);
    Commit();
    GetUiApplication().SetEditKeyFlags(0);
  }
  return false;
}

bool CValueEditWidget::Commit() {
  typing_ = false;  // Before anything that may take the focus away, which would commit again.
  bool used = MaximumLength() > 0;
  if (used && IsPassword()) {
    used = CommitPassword();
  } else if (used) {
    IsNumericKind(GetValueKind()) ? CommitValue() : CommitString();
  }
  HideOnScreenKeyboard();
  return used;
}

// Enter moves on to the next field.
bool CValueEditWidget::CommitPassword() {
  WeakView ancestor = GetView().GetParent();
  bool moved = false;
  while (ancestor && !(moved = ancestor->DispatchKey(KeyAction::kDown))) {
    if (ancestor) ancestor = ancestor->GetParent();
  }
  if (commits_password_) Notify(Gate::kAlways, {WIDGET_NOTIFY_ACTIVATE, buffer_}).detail.Wipe();
  return moved;
}

void CValueEditWidget::CommitString() {
  if (buffer_.size() < GetModel<StringRange>()->minimum_length) return LoadValue();
  Notify(Gate::kAlways, {WIDGET_NOTIFY_ACTIVATE, buffer_});
}

void CValueEditWidget::CommitValue() {
  const NumberRange range = *GetModel<NumberRange>();
  const auto entry = ReadNumber();
  if (!entry) {
    LoadValue();
    return ShowInvalidRangeBox(GetUserData());
  }
  const uint64_t number = AlignValueToStep(range, *entry);
  SetValue(number);
  Notify(Gate::kFocusable, {WIDGET_NOTIFY_ACTIVATE, number});
}

void CValueEditWidget::CommitOnLeaving() {
  if (commit_on_change_ && typing_) Commit();
}

void CValueEditWidget::OnClick(const PointerEvent&) {
  // A field that is fading away is refused the focus, and so would never put the keyboard away again.
  if (!IsActive() || !IsFocused()) return;
  ShowOnScreenKeyboard(!IsNumericKind(GetValueKind())        ? KeyboardMode::kText
                       : Base() == DisplayBase::kHexadecimal ? KeyboardMode::kHexadecimal
                                                             : KeyboardMode::kDecimal);
}

void CValueEditWidget::OnPointerUpOutside(const PointerEvent& event) {
  CEditBox::OnPointerUpOutside(event);
  if (IsActive()) CommitOnLeaving();
}

void CValueEditWidget::OnFocusIn() {
  CEditBox::OnFocusIn();
  FitShownText();
}

void CValueEditWidget::OnFocusOut() {
  CEditBox::OnFocusOut();
  if (buffer_.empty()) LoadValue();
  CommitOnLeaving();
  HideOnScreenKeyboard();
  FitShownText();
}

void CValueEditWidget::OnWidthChanged() {
  CEditBox::OnWidthChanged();
  FitShownText();
}

}  // namespace ui

uint64_t engine::GetEditKeyFlags() { return ui::GetUiApplication().GetEditKeyFlags(); }
