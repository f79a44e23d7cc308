#include "setupapp/dialogs/password_editor.h"

#include "engine/ifr/question.h"
#include "engine/upcalls.h"
#include "engine/variables/cache_types.h"
#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/nodes/question_nodes.h"
#include "strings/dialogs.h"
#include "strings/post.h"
#include "strings/text_screen.h"
#include "uefi/text.h"
#include "ui/widgets/value_edit.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;
using engine::CONTROL_RECORD;

enum class Outcome { kDone, kCancelled, kClearOld, kInvalid, kWrongCurrent, kDriveRefused };

// What is typed stays in the three widgets alone, which wipe it when the page goes.
struct Editor {
  WeakNode current;  // null when the question has no password yet
  WeakNode fresh;
  WeakNode confirmation;
};

std::u16string_view TypedText(const LayoutNode* field) {
  return field ? field->widget<CEditBox>()->GetTypedText() : u"";
}

bool IsDriveQuestion(const CONTROL_RECORD& question) {
  return question.variable == engine::kHddSecurityVariable;
}

Outcome Store(const CONTROL_RECORD& question, std::u16string_view password) {
  const engine::PasswordResult result = engine::StorePassword(question, password);
  if (result == engine::PasswordResult::kDriveRefused) return Outcome::kDriveRefused;
  return result == engine::PasswordResult::kStored ? Outcome::kDone : Outcome::kInvalid;
}

Outcome ValidatePasswordFields(const CONTROL_RECORD& question, const Editor& editor) {
  const std::u16string_view fresh = TypedText(editor.fresh);
  const std::u16string_view confirmation = TypedText(editor.confirmation);
  if (editor.current) {
    if (TypedText(editor.current).empty()) return Outcome::kInvalid;
    if (!engine::IsCurrentPassword(question, TypedText(editor.current))) return Outcome::kWrongCurrent;
    if (fresh.empty() && confirmation.empty() && !IsDriveQuestion(question)) return Outcome::kClearOld;
  }
  const bool fits = fresh.size() >= engine::GetQuestionMinimum(question.question) &&
                    fresh.size() <= engine::GetQuestionMaximum(question.question);
  return fits && fresh == confirmation ? Store(question, fresh) : Outcome::kInvalid;
}

// A password must be one that the prompt at POST can take too.
void EditValueTextKey(Notification& key) {
  const auto character = static_cast<char16_t>(key.detail.number());
  if (key.detail && !uefi::IsPrintableAscii(character)) key.detail = CValueEditWidget::kRefusedCharacter;
}

Node BuildValueEditorPopup(const CONTROL_RECORD& question, Editor& editor, Action accept) {
  constexpr int kRowPitch = 48;
  const auto length = static_cast<uint16_t>(engine::GetQuestionMaximum(question.question));
  std::vector<Node> rows;
  int y = 350;
  const auto add_row = [&](EFI_STRING_ID prompt, WeakNode& field) {
    rows.push_back(Label(prompt, {Frame(200, y, 248, 30), FontSize(15), TextVAlign(Align::kCentre)}));
    rows.push_back(DialogField({Frame(456, y, 280, 30), FontSize(15)})
                       .EditableText(u"", length, VALUE_KIND_PASSWORD)
                       .OnKey(EditValueTextKey)
                       .Into(field));
    y += kRowPitch;
  };
  if (engine::HasPassword(question)) add_row(STR_CURRENT_PASSWORD, editor.current);
  add_row(STR_NEW_PASSWORD, editor.fresh);
  add_row(STR_CONFIRM_PASSWORD, editor.confirmation);

  return DialogPage()
      .Kind(PageKind::kWithKeyboard)
      .OnCancel(EndDialog)
      .Holding({
          DialogBand(kDialogTop, 350),
          DialogTitle(STR_ENTER_PASSWORD, {At(200, 244), Width(600), FontSize(25)}),
          DialogText(GetPromptText(question), {At(200, 288), Width(600)}),
      })
      .Holding(std::move(rows))
      .Holding({
          Button(STR_BUTTON_OK, std::move(accept), {Frame(500, 526, 100, 36)}),
          Button(STR_BUTTON_CANCEL, EndDialog, {Frame(636, 526, 100, 36)}),
      });
}

Outcome RunEditor(const CONTROL_RECORD& question) {
  Editor editor;
  bool accepted = false;
  const NodeTree page = BuildValueEditorPopup(question, editor, [&accepted] {
    accepted = true;
    EndDialog();
  });
  RunDialog(*page);
  return accepted ? ValidatePasswordFields(question, editor) : Outcome::kCancelled;
}

// Tells the user what became of the entry. True when the editor is to be shown again.
bool ReportOutcome(const CONTROL_RECORD& question, Outcome outcome) {
  switch (outcome) {
    case Outcome::kClearOld:
      return !RunConfirmBox(STR_WARNING, STR_CLEAR_OLD_PASSWORD_QUERY) ||
             ReportOutcome(question, Store(question, u""));
    case Outcome::kInvalid:
      return RunConfirmBox(STR_ERROR, STR_INVALID_PASSWORD);
    case Outcome::kWrongCurrent:
      return RunConfirmBox(STR_ERROR, STR_WRONG_CURRENT_PASSWORD);
    case Outcome::kDriveRefused:
      ShowMessageBox(STR_ERROR, STR_DRIVE_REFUSED_PASSWORD);
      return false;
    default:
      return false;
  }
}

}  // namespace

void ShowPasswordEditor(const CONTROL_RECORD& control) {
  // A driver may take its form away while it is called back.
  while (control.question && ReportOutcome(control, RunEditor(control))) {
  }
  RefreshCurrentPageStates();
}

}  // namespace setupapp
