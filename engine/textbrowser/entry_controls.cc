#include "engine/textbrowser/entry_controls.h"

#include "engine/browser/secret_bytes.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/popup_edit.h"
#include "engine/textscreen/query_box.h"
#include "engine/textscreen/text_layout.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "strings/dialogs.h"

namespace engine {
namespace {

// Returns the box once the user has accepted it, or else null. It is off the screen by then, and holds the
// only copy of what was typed, which it wipes when it goes.
std::unique_ptr<POPUP_EDIT> RunEntryBox(const CONTROL_RECORD& question, std::u16string title, EditStyle style,
                                        std::u16string_view text = {}) {
  auto box = std::make_unique<POPUP_EDIT>();
  if (EFI_ERROR(box->Initialize(question, std::move(title)))) return nullptr;
  box->SetStyle(style);
  box->SetText(text);

  std::optional<bool> accepted;
  box->SetCallback(
      [&accepted](const ObjectEvent& end) { accepted = !std::holds_alternative<Cancelled>(end); });
  const CursorRestorer cursor;
  for (ACTION_INPUT input; !accepted;) {
    box->Draw();
    FlushScreen();
    box->ShowCursor();
    while (!input.NextAction() || input.timer()) continue;
    box->HandleAction(input);
  }
  box->SetCallback(nullptr);
  box->Erase();
  box->ForgetBackground();
  return *accepted ? std::move(box) : nullptr;
}

std::unique_ptr<POPUP_EDIT> PopupPasswordEntry(const CONTROL_RECORD& question, EFI_STRING_ID title) {
  return RunEntryBox(question, OwnString(title), EditStyle::kMasked);
}

// Tells the user when it is not. The box takes no more than the maximum.
bool CheckLength(const CONTROL_RECORD& question, std::u16string_view text) {
  if (text.empty() || text.size() >= GetQuestionMinimum(question.question)) return true;
  AskQuery(kInvalidInputRangeQuery, BoxKind::kOk);
  return false;
}

void RefusePassword() { AskQuery(kInvalidPasswordQuery, BoxKind::kOk); }

bool AskCurrentPassword(const CONTROL_RECORD& question) {
  const auto current = PopupPasswordEntry(question, STR_CURRENT_PASSWORD);
  if (!current) return false;
  if (IsCurrentPassword(question, current->text())) return true;
  RefusePassword();
  return false;
}

}  // namespace

std::u16string STRING_CONTROL::StoredText() const {
  ByteVector field(GetQuestionWidth(record().question));
  ReadVariableValue(record().variable, record().offset, field);
  return ByteReader(field).Ucs2Field(field.size());
}

void STRING_CONTROL::Paint() {
  const std::u16string text = StoredText();
  // Without a text, only the prompt can show the selection.
  DrawWithin(area_.column, PromptColumns(), Prompt(),
             focused_ && text.empty() ? ItemColours() : PromptColours());
  DrawWithin(ValueColumn(), ValueColumns(), area_.height < 2 ? Ellipsize(text, ValueColumns()) : text,
             focused_ ? ItemColours() : PromptColours());
}

EFI_STATUS STRING_CONTROL::HandleInput(ACTION_INPUT& input) {
  if (IsReadOnly() || !IsActivation(input)) return EFI_UNSUPPORTED;
  const auto box = RunEntryBox(record(), Prompt(), EditStyle::kPlain, StoredText());
  if (!box) return EFI_SUCCESS;
  if (!CheckLength(record(), box->text())) return EFI_ABORTED;

  ReportValue(SecretBytes::OfText(box->text(), GetQuestionWidth(record().question)).bytes());
  return StoredText() == box->text() ? EFI_SUCCESS : EFI_ABORTED;
}

EFI_STATUS PASSWORD_CONTROL::HandleInput(ACTION_INPUT& input) {
  if (record().Has(kControlReadOnly) || !IsActivation(input)) return EFI_UNSUPPORTED;
  PasswordControlEdit();
  return EFI_SUCCESS;
}

void PASSWORD_CONTROL::PasswordControlEdit() {
  const bool installed = HasPassword(record());
  if (installed && !AskCurrentPassword(record())) return;

  // A drive's password is removed by confirming an empty one.
  const bool of_drive = record().variable == kHddSecurityVariable;
  auto fresh = PopupPasswordEntry(record(), STR_NEW_PASSWORD);
  while (fresh && fresh->text().empty() && !of_drive) {
    if (!installed) return RefusePassword();
    auto screen = SaveScreen();
    if (AskQuery(kClearOldPasswordQuery, BoxKind::kYesNo) == kAnswerYes) return ReportPassword(u"");
    RestoreScreen(std::move(screen));
    fresh = PopupPasswordEntry(record(), STR_NEW_PASSWORD);
  }
  if (!fresh || !CheckLength(record(), fresh->text())) return;

  const auto confirmation = PopupPasswordEntry(record(), STR_CONFIRM_PASSWORD);
  if (!confirmation) return;
  if (confirmation->text() != fresh->text()) return RefusePassword();
  ReportPassword(fresh->text());
}

void PASSWORD_CONTROL::ReportPassword(std::u16string_view password) const {
  SecretBytes field = SecretBytes::OfText(password, GetQuestionWidth(record().question));
  Report(ValueEntered{record().variable, record().offset, field.bytes()});
}

}  // namespace engine
