#include "engine/textscreen/entry_form.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "engine/strings/hii_strings.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/popup_edit.h"
#include "engine/textscreen/text_layout.h"
#include "uefi/scope.h"
#include "uefi/text.h"

namespace engine {
namespace {

constexpr int kFormPadding = 12;
constexpr int kTitlePadding = 8;
constexpr int kFieldIndent = 6;  // from the form's left edge to a field, less the labels' width
constexpr int kBracketColumns = 2;
constexpr Attribute kCurrentField = kTextWhite | kOnBlack;

// One row of the form: "Label [text    ]", positioned at its opening bracket.
class EntryField : public POPUP_EDIT {
 public:
  EntryField(const FORM_FIELD& field, EFI_HII_HANDLE strings) {
    SetTitle(GetHiiString(strings, field.label).value_or(u""));
    SetStyle(field.masked == 1 ? EditStyle::kMasked : EditStyle::kPlain);
    SetMaximum(field.max_length);
    SetText({field.text, std::find(field.text, field.text + field.max_length, u'\0')});
    SetDimensions(field.max_length + kBracketColumns, 1);
  }

  int LabelColumns() const { return TextColumns(*title()); }

  EFI_STATUS Draw() override {
    const Attribute colours = focused_ ? kCurrentField : attribute();
    const int columns = area_.width - kBracketColumns;
    const std::u16string text(CutToFit(ShownText(), columns));
    DrawText(area_.column - 1 - LabelColumns(), area_.row, *title(), colours);
    DrawText(area_.column, area_.row, u"[", colours);
    FillRectangle({area_.column + 1, area_.row, columns, 1}, focused_ ? foreground_ : attribute());
    DrawText(area_.column + 1, area_.row, text, colours);
    DrawText(area_.right(), area_.row, u"]", colours);
    SetCursor(area_.column + 1 + TextColumns(text), area_.row, this->text().size() < maximum());
    return EFI_SUCCESS;
  }
};

class EntryForm {
 public:
  EntryForm(EFI_HII_HANDLE strings, std::span<FORM_FIELD> fields, FORM_FIELD_FILTER filter)
      : fields_(fields), filter_(filter) {
    for (const FORM_FIELD& field : fields) edits_.push_back(std::make_unique<EntryField>(field, strings));
  }

  // False when the form does not fit on the screen.
  bool LayOut(const std::u16string& title) {
    int label_columns = 0;
    int longest_text = 0;
    for (const auto& edit : edits_) label_columns = std::max(label_columns, edit->LabelColumns());
    for (const FORM_FIELD& field : fields_) longest_text = std::max<int>(longest_text, field.max_length);

    int width = label_columns + longest_text + kFormPadding;
    field_column_ = label_columns + kFieldIndent;
    if (TextColumns(title) > width) {
      width = TextColumns(title) + kTitlePadding;
      field_column_ = label_columns + (width - longest_text - label_columns - kBracketColumns) / 2;
    }
    const int height = static_cast<int>(fields_.size()) + 2;
    window_.SetDimensions(width, height);
    window_.SetTitle(title);
    window_.UseExtendedLayout();
    return width <= ScreenColumns() - 2 && height <= ScreenRows() - 2;
  }

  EFI_STATUS Run() {
    window_.SaveBackground();
    ACTION_INPUT input;
    Draw();
    for (;;) {
      if (!input.NextAction()) continue;
      // A timed box beneath the form may have closed and taken the fields with it.
      if (!input.key()) {
        Draw();
        continue;
      }
      const KeyAction action = input.Meaning();
      if (action == KeyAction::kEscape) return EFI_ABORTED;
      if (action == KeyAction::kEnter && current_ + 1 == edits_.size()) break;
      if (!MoveBetweenFields(action) && Accepts(action, input.key()->Key.UnicodeChar)) {
        edits_[current_]->HandleAction(input);
      }
      Draw();
    }
    for (size_t i = 0; i < fields_.size(); ++i) {
      uefi::CopyTruncated(edits_[i]->text(), {fields_[i].text, fields_[i].max_length + size_t{1}});
    }
    return EFI_SUCCESS;
  }

 private:
  void Draw() {
    window_.Draw();
    for (size_t i = 0; i < edits_.size(); ++i) {
      edits_[i]->SetPosition(window_.area().column + field_column_,
                             window_.area().row + 1 + static_cast<int>(i));
      edits_[i]->SetFocus(i == current_);
      edits_[i]->Draw();
    }
    FlushScreen();
    edits_[current_]->ShowCursor();
  }

  // False for an action that belongs to the current field.
  bool MoveBetweenFields(KeyAction action) {
    const size_t last = edits_.size() - 1;
    switch (action) {
      case KeyAction::kUp:
        if (current_ > 0) --current_;
        return true;
      case KeyAction::kDown:
      case KeyAction::kTab:
      case KeyAction::kEnter:
        current_ = std::min(current_ + 1, last);
        return true;
      case KeyAction::kHome:
        current_ = 0;
        return true;
      case KeyAction::kEnd:
        current_ = last;
        return true;
      default:
        return false;
    }
  }

  bool Accepts(KeyAction action, char16_t character) const {
    if (character == 0 || action == KeyAction::kBackspace) return true;
    switch (fields_[current_].filter) {
      case FORM_FIELD::kDigits:
        return uefi::IsDigit(character);
      case FORM_FIELD::kLetters:
        return uefi::IsLetter(character);
      case FORM_FIELD::kLettersAndDigits:
        return uefi::IsLetter(character) || uefi::IsDigit(character);
      case FORM_FIELD::kCallerFilter:
        return !filter_ || CallerAccepts(character);
      default:
        return true;
    }
  }

  // The caller's filter is given a copy, since it could write to the text.
  bool CallerAccepts(char16_t character) const {
    std::u16string text = edits_[current_]->text();
    const uefi::OnExit wipe([&text] { uefi::Wipe(text); });
    return filter_(static_cast<uint16_t>(current_), character, text.data());
  }

  std::span<FORM_FIELD> fields_;
  FORM_FIELD_FILTER filter_;
  POPUP_WINDOW window_;
  std::vector<std::unique_ptr<EntryField>> edits_;
  int field_column_ = 0;
  size_t current_ = 0;
};

}  // namespace

EFI_STATUS RunSelectionPopup(EFI_HII_HANDLE strings, EFI_STRING_ID title, FORM_FIELD* fields, uint16_t count,
                             FORM_FIELD_FILTER filter) {
  const auto title_text = strings ? GetHiiString(strings, title) : std::nullopt;
  if (!title_text || count > ScreenRows()) return EFI_UNSUPPORTED;
  const auto is_unusable = [](const FORM_FIELD& field) { return !field.text || field.max_length == 0; };
  if (!fields || count == 0 || std::any_of(fields, fields + count, is_unusable)) return EFI_INVALID_PARAMETER;

  // The keyboard's own timers must run while the user types, whatever the caller's priority is.
  const EFI_TPL caller_tpl = gBS->RaiseTPL(TPL_HIGH_LEVEL);
  gBS->RestoreTPL(TPL_APPLICATION);
  const uefi::OnExit raise_again([caller_tpl] { gBS->RaiseTPL(caller_tpl); });

  const CursorRestorer cursor;
  EntryForm form(strings, {fields, count}, filter);
  return form.LayOut(*title_text) ? form.Run() : EFI_UNSUPPORTED;
}

}  // namespace engine
