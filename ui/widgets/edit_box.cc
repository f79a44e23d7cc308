/*
 * Keeps the typed text in `buffer_` apart from what the label displays, `shown_`. A bound value
 * enters through SetValue, is turned into text by LoadValue and cut to the model's maximum length;
 * ReadNumber goes the other way and yields a number only when it lies in range. FitShownText cuts
 * the displayed text alone, so the width of the box has no effect on what is edited. Text that
 * leaves either buffer is wiped first, because it may belong to a password.
 */
#include "ui/widgets/edit_box.h"

#include <algorithm>

#include "uefi/bytes.h"
#include "ui/widgets/keyboard_host.h"

namespace ui {
namespace {

constexpr char16_t kMask = u'*';

// Signed numbers arrive as raw 64-bit patterns, in which -5 would compare above 10. RankOf shifts
// both by 2^63, to 2^63 - 5 and 2^63 + 10, so one unsigned comparison serves both kinds.
bool CheckValueRange(VALUE_KIND kind, const NumberRange& range, uint64_t number) {
  const uint64_t rank = RankOf(kind, number);
  return RankOf(kind, range.minimum) <= rank && rank <= RankOf(kind, range.maximum);
}

}  // namespace

CEditBox::~CEditBox() {
  uefi::Wipe(buffer_);
  uefi::Wipe(shown_);
}

DisplayBase CEditBox::Base() const {
  const NumberRange* range = GetModel<NumberRange>();
  return range ? range->base : DisplayBase::kSignedDecimal;
}

size_t CEditBox::MaximumLength() const {
  const VALUE_KIND kind = GetValueKind();
  if (const auto* range = GetModel<NumberRange>(); range && IsNumericKind(kind)) {
    return std::max(CountValueDigits(range->minimum, range->base, kind),
                    CountValueDigits(range->maximum, range->base, kind));
  }
  const auto* lengths = GetModel<StringRange>();
  return lengths && (kind == VALUE_KIND_STRING || IsPassword()) ? lengths->maximum_length : 0;
}

std::optional<uint64_t> CEditBox::ReadNumber() const {
  const VALUE_KIND kind = GetValueKind();
  const NumberRange* range = GetModel<NumberRange>();
  const WidgetValue value = TextToValue(buffer_, kind, Base());
  // A signed decimal typed without a minus can still overflow into the sign bit:
  // 9223372036854775808 would read as the lowest negative number. Hexadecimal is exempt, since
  // there the digits spell the bit pattern itself.
  const bool turned_negative = IsSignedKind(kind) && Base() != DisplayBase::kHexadecimal &&
                               !buffer_.starts_with(u'-') && value.number() > INT64_MAX;
  if (!range || !value || turned_negative || !CheckValueRange(kind, *range, value.number()))
    return std::nullopt;
  return value.number();
}

void CEditBox::SetValue(WidgetValue value) {
  CTextWidget::SetValue(std::move(value));
  LoadValue();
  FitToText();
}

void CEditBox::LoadValue() {
  // Wiping comes before clear() and reserve(): the first only resets the length, and the second
  // may give the old storage back.
  uefi::Wipe(buffer_);
  buffer_.clear();
  // A buffer that grew while it was typed into would leave copies of a password behind.
  buffer_.reserve(MaximumLength());
  if (IsPassword()) {
    buffer_.assign(value_.text().substr(0, MaximumLength()));
    return ShowBuffer();
  }
  const std::u16string text = ValueToText(value_, GetValueKind(), Base()).value_or(u"");
  buffer_.assign(text, 0, MaximumLength());
  // Shows the whole value even if the buffer took only part of it. With a maximum of 4, "12345" is
  // displayed but "1234" is edited.
  ShowText(text);
}

void CEditBox::Erase(size_t index, size_t count) {
  // Erase(1, 2) on "abcdef" copies the tail down to give "adefef", zeroes the last two characters
  // and then drops them, leaving "adef". The caller keeps index + count within the buffer.
  const auto end = std::copy(buffer_.begin() + index + count, buffer_.end(), buffer_.begin() + index);
  std::fill(end, buffer_.end(), 0);
  buffer_.erase(end, buffer_.end());
}

void CEditBox::ShowBuffer() {
  // Where nothing can be typed the buffer is empty, and showing it would blank the value that
  // LoadValue displayed.
  if (MaximumLength() == 0) return;
  ShowText(IsPassword() ? std::u16string(buffer_.size(), kMask) : buffer_);
}

void CEditBox::KeepTextToOneLine() {
  one_line_ = true;
  label_.EditStyle().multi_line = label_.EditStyle().word_wrap = false;
  FitShownText();
}

void CEditBox::ShowText(std::u16string text) {
  uefi::Wipe(shown_);
  shown_ = std::move(text);
  FitShownText();
}

void CEditBox::FitShownText() {
  constexpr char16_t kEllipsis = u'\u2026';
  const TextStyle& style = label_.GetStyle();
  // A label moved to the right inside its box keeps as much room free at the box's right edge.
  const CView& text = label_.GetView();
  const int room = text.GetWidth() - text.GetX() - 2 * style.horizontal_margin - style.right_inset;
  CTextLayout layout;
  // The ellipsis is laid out behind the text so that one layout can measure both; its own run is
  // [end, end + 1).
  layout.SetText(shown_ + kEllipsis);
  layout.Arrange(style, {0, 0, INT16_MAX, text.GetHeight()});
  const size_t end = shown_.size();
  const bool grows = IsAutomaticAlong(Axis::kHorizontal, text);
  if (!one_line_ || grows || room <= 0 || layout.MeasureTextRun(0, end) <= room)
    return label_.SetText(shown_);

  if (IsFocused()) {
    size_t start = 0;
    while (start < end && layout.MeasureTextRun(start, end) > room) ++start;
    return label_.SetText(std::u16string_view(shown_).substr(start));
  }
  const int ellipsis = layout.MeasureTextRun(end, end + 1);
  // With room for 50, an ellipsis of 10 and characters 8 wide, the cut stops at 5 characters: 40 +
  // 10.
  size_t cut = end;
  while (cut > 0 && layout.MeasureTextRun(0, cut) + ellipsis > room) --cut;
  label_.SetText(shown_.substr(0, cut) + kEllipsis);
}

void CEditBox::OnPointerUpOutside(const PointerEvent&) {
  // A press on the on-screen keyboard also lies outside the box, and must not close the keyboard
  // being typed on.
  if (IsActive() && !CKeyboardHostWidget::IsPressed()) HideOnScreenKeyboard();
}

}  // namespace ui
