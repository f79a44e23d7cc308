#include "engine/textbrowser/numeric_control.h"

#include <algorithm>
#include <climits>

#include "engine/ifr/question.h"
#include "engine/strings/format.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/query_box.h"
#include "engine/variables/cache.h"
#include "uefi/text.h"

namespace engine {
namespace {

constexpr size_t kLeastTextLength = 4;
constexpr size_t kCharactersPerByte = 3;
constexpr int kFieldMargin = 2;

// The values of a NUMERIC. Those of a signed one are sign-extended to 64 bits.
class NumericRange {
 public:
  explicit NumericRange(IfrOp question)
      : width_(std::max<size_t>(GetQuestionWidth(question), 1)),
        display_(question[ifr::kFlags] & EFI_IFR_DISPLAY),
        minimum_(Extend(GetQuestionMinimum(question))),
        maximum_(Extend(GetQuestionMaximum(question))),
        step_(GetQuestionStep(question)) {}

  bool is_signed() const { return display_ == EFI_IFR_DISPLAY_INT_DEC; }
  bool has_step() const { return step_ != 0; }

  bool IsDigit(char16_t character) const {
    const auto digit = uefi::HexDigitValue(character);
    return digit && *digit < Radix();
  }

  // The cached value; out of range, the default, or else the nearer limit.
  uint64_t Read(const CONTROL_RECORD& control) const {
    const auto read = [&](bool use_defaults) {
      return Extend(ReadVariableNumber(control.variable, control.offset, width_, use_defaults).value_or(0));
    };
    uint64_t value = read(/*use_defaults=*/false);
    if (!Contains(value)) value = read(/*use_defaults=*/true);
    if (Less(value, minimum_)) return minimum_;
    return Less(maximum_, value) ? maximum_ : value;
  }

  // Nothing when the step would leave the range.
  std::optional<uint64_t> Step(uint64_t value, bool up) const {
    if (step_ > (up ? maximum_ - value : value - minimum_)) return std::nullopt;
    return up ? value + step_ : value - step_;
  }

  std::u16string Format(uint64_t value) const {
    if (Radix() == 16) return FormatText(u"%lx", value);
    return IsNegative(value) ? u"-" + uefi::ToDecimal(-value) : uefi::ToDecimal(value);
  }

  // Nothing for a number outside the range, however large. A text without digits means the minimum.
  std::optional<uint64_t> Parse(std::u16string_view text) const {
    const bool negative = text.starts_with(u'-');
    if (negative || text.starts_with(u'+')) text.remove_prefix(1);
    if (text.empty()) return minimum_;

    const auto magnitude = uefi::ParseUnsigned(text, Radix());
    if (!magnitude) return std::nullopt;
    const uint64_t value = negative ? -*magnitude : *magnitude;
    const bool wrapped = value != 0 && IsNegative(value) != negative;
    return !wrapped && Contains(value) ? std::optional(value) : std::nullopt;
  }

 private:
  unsigned Radix() const { return display_ == EFI_IFR_DISPLAY_UINT_HEX ? 16 : 10; }
  bool IsNegative(uint64_t value) const { return Less(value, 0); }
  bool Contains(uint64_t value) const { return !Less(value, minimum_) && !Less(maximum_, value); }

  bool Less(uint64_t a, uint64_t b) const {
    return is_signed() ? static_cast<int64_t>(a) < static_cast<int64_t>(b) : a < b;
  }

  uint64_t Extend(uint64_t value) const {
    const size_t unused_bits = (sizeof(value) - width_) * CHAR_BIT;
    return is_signed() ? static_cast<int64_t>(value << unused_bits) >> unused_bits : value;
  }

  size_t width_;
  uint8_t display_;
  uint64_t minimum_;
  uint64_t maximum_;
  uint64_t step_;
};

}  // namespace

bool EDIT_CONTROL::SetFocus(bool focus) {
  if (!focus) editing_ = false;
  return ValueControl::SetFocus(focus);
}

size_t EDIT_CONTROL::MaxLength() const {
  return std::max(kCharactersPerByte * GetQuestionWidth(record().question), kLeastTextLength);
}

void EDIT_CONTROL::Paint() {
  const Attribute foreground = editing_ ? colours_.editing_foreground : colours_.focused_foreground;
  const Attribute colours = focused_ ? UnlessGreyed(foreground, colours_.editing_background) : ItemColours();
  const int field_columns = std::min(static_cast<int>(MaxLength()), ValueColumns() - kFieldMargin);
  DrawPrompt();
  FillRectangle({ValueColumn(), area_.row, field_columns, 1}, colours);
  DrawText(ValueColumn(), area_.row, Text().substr(0, ValueColumns()), colours);
}

EFI_STATUS EDIT_CONTROL::Append(char16_t character) {
  if (!editing_) typed_.clear();
  if (typed_.size() >= MaxLength()) return EFI_UNSUPPORTED;
  typed_.push_back(character);
  editing_ = true;
  return EFI_SUCCESS;
}

EFI_STATUS EDIT_CONTROL::EraseLast() {
  typed_ = Text();
  if (typed_.empty()) return EFI_UNSUPPORTED;
  typed_.pop_back();
  editing_ = true;
  return EFI_SUCCESS;
}

EFI_STATUS NUMERIC_CONTROL::Draw() {
  return DateTimeHandlersInstalled() ? EFI_UNSUPPORTED : EDIT_CONTROL::Draw();
}

std::u16string NUMERIC_CONTROL::StoredText() const {
  const NumericRange range(record().question);
  return range.Format(range.Read(record()));
}

EFI_STATUS NUMERIC_CONTROL::HandleInput(ACTION_INPUT& input) {
  if (IsReadOnly() || DateTimeHandlersInstalled()) return EFI_UNSUPPORTED;
  if (IsActivation(input)) {
    Commit();
    return EFI_SUCCESS;
  }

  const NumericRange range(record().question);
  const char16_t character = input.key() ? input.key()->Key.UnicodeChar : 0;
  switch (const KeyAction action = input.Meaning()) {
    case KeyAction::kPlus:
    case KeyAction::kMinus:
      if (editing_) return range.is_signed() ? Append(character) : EFI_UNSUPPORTED;
      return range.has_step() ? Step(action == KeyAction::kPlus) : EFI_UNSUPPORTED;
    case KeyAction::kBackspace:
      return EraseLast();
    case KeyAction::kLetter:
    case KeyAction::kDigit:
      return range.IsDigit(character) ? Append(character) : EFI_UNSUPPORTED;
    default:
      // Even Esc commits, and then goes on to mean what it otherwise means.
      if (editing_) Commit();
      return EFI_UNSUPPORTED;
  }
}

EFI_STATUS NUMERIC_CONTROL::Step(bool up) {
  const NumericRange range(record().question);
  if (const auto value = range.Step(range.Read(record()), up)) ReportNumber(*value);
  return EFI_SUCCESS;
}

void NUMERIC_CONTROL::Commit() {
  const auto value = NumericRange(record().question).Parse(Text());
  editing_ = false;
  if (value) {
    ReportNumber(*value);
  } else {
    AskQuery(kInvalidInputRangeQuery, BoxKind::kOk);
  }
}

}  // namespace engine
