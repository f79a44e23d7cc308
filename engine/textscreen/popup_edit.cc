#include "engine/textscreen/popup_edit.h"

#include <algorithm>
#include <utility>

#include "engine/core/hooks.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/text_layout.h"
#include "uefi/protocols/simple_text_output.h"
#include "uefi/text.h"

namespace engine {
namespace {

constexpr char16_t kMaskCharacter = u'*';
constexpr int kTextPadding = 4;
constexpr int kScreenMargin = 10;
constexpr int kLeastHeight = 3;

// Wipes first, since a string that grows leaves its old storage behind as it is.
void AssignSecret(std::u16string& secret, std::u16string_view text, size_t capacity) {
  uefi::Wipe(secret);
  secret.reserve(capacity);
  secret.assign(text.substr(0, capacity));
}

}  // namespace

POPUP_EDIT::~POPUP_EDIT() {
  uefi::Wipe(text_);
  uefi::Wipe(undo_text_);
}

EFI_STATUS POPUP_EDIT::Initialize(const CONTROL_RECORD& record) {
  return Initialize(record,
                    GetHiiString(record.hii_handle, GetQuestionPrompt(record.question)).value_or(u""));
}

EFI_STATUS POPUP_EDIT::Initialize(const CONTROL_RECORD& record, std::u16string title) {
  if (const EFI_STATUS status = POPUP_WINDOW::Initialize(record); EFI_ERROR(status)) return status;
  const int maximum = static_cast<int>(std::min<uint64_t>(GetQuestionMaximum(record.question), UINT16_MAX));
  SetMaximum(maximum);

  const int wanted_width = std::max(TextColumns(title), maximum) + kTextPadding;
  const int width = std::min(wanted_width, std::max(ScreenColumns() - kScreenMargin, kTextPadding));
  SetDimensions(width, (wanted_width - 1) / width + maximum / width + kLeastHeight);
  SetTitle(std::move(title));
  SaveBackground();
  return EFI_SUCCESS;
}

void POPUP_EDIT::SetMaximum(size_t maximum) {
  maximum_ = maximum;
  AssignSecret(undo_text_, text_, maximum);
  Undo();
}

void POPUP_EDIT::SetText(std::u16string_view text) {
  AssignSecret(text_, text, maximum_.value_or(text.size()));
}

std::u16string POPUP_EDIT::ShownText() const {
  return style_ == EditStyle::kMasked ? std::u16string(text_.size(), kMaskCharacter) : text_;
}

EFI_STATUS POPUP_EDIT::Draw() {
  POPUP_WINDOW::Draw();
  const int columns = area_.width - 2;
  const int rows = static_cast<int>(maximum()) / std::max(area_.width, 1) + 1;
  auto lines = SplitTextIntoLines(ShownText(), columns);
  if (lines.empty() || TextColumns(lines.back()) >= columns) lines.emplace_back();

  // Wrapping can take more rows than the box has. The end of the text is what matters while typing.
  int row = area_.bottom() - rows;
  for (const auto& line : std::span(lines).last(std::min<size_t>(lines.size(), rows))) {
    DrawText(area_.column + 1, row++, line, attribute());
  }
  SetCursor(area_.column + 1 + TextColumns(lines.back()), row - 1, true);
  return EFI_SUCCESS;
}

void POPUP_EDIT::ShowCursor() const {
  auto* console = gST->ConOut;
  if (!console) return;
  console->SetAttribute(console, attribute());
  console->SetCursorPosition(console, cursor_.column, cursor_.row);
  console->EnableCursor(console, cursor_.visible);
}

EFI_STATUS POPUP_EDIT::HandleAction(ACTION_INPUT& input) {
  if (!input.key() && !input.mouse()) return EFI_UNSUPPORTED;
  KeyAction action = input.Meaning();
  if (const MouseInput* mouse = input.mouse(); mouse && !area_.Contains(mouse->column, mouse->row)) {
    if (action == KeyAction::kEnter || action == KeyAction::kMouseClick) action = KeyAction::kEscape;
  }

  switch (action) {
    case KeyAction::kLeft:
    case KeyAction::kRight:
    case KeyAction::kUp:
    case KeyAction::kDown:
    case KeyAction::kTab:
      break;
    case KeyAction::kEnter:
      Commit();
      break;
    case KeyAction::kBackspace:
      if (text_.empty()) break;
      BeginChange();
      text_.pop_back();
      break;
    case KeyAction::kEscape:
      if (editing_) Undo();
      Report(Cancelled{});
      break;
    default:
      if (input.key()) Type(*input.key());
      return EFI_SUCCESS;
  }
  return Draw();
}

void POPUP_EDIT::Type(const KEY_RECORD& key) {
  const char16_t character = key.Key.UnicodeChar;
  const bool is_character = character != 0 && character != CHAR_CARRIAGE_RETURN;
  if (!is_character && IsModifierKey(key)) return;

  const bool allowed = is_character && (style_ != EditStyle::kMasked || uefi::IsPrintableAscii(character));
  if (!allowed || text_.size() >= maximum()) {
    CallHook(HOOK_INVALID_KEY);
    return;
  }
  BeginChange();
  text_.push_back(character);
}

void POPUP_EDIT::BeginChange() {
  if (!std::exchange(editing_, true)) AssignSecret(undo_text_, text_, maximum());
}

void POPUP_EDIT::Commit() {
  editing_ = false;
  ByteVector value(GetQuestionWidth(record().question));
  const ByteSpan typed = ElementBytes(text_);
  std::copy_n(typed.begin(), std::min(typed.size(), value.size()), value.begin());
  Report(ValueEntered{record().variable, record().offset, value});
  uefi::Wipe(value);
}

void POPUP_EDIT::Undo() {
  editing_ = false;
  SetText(undo_text_);
}

CursorRestorer::CursorRestorer() : was_visible_(gST->ConOut && gST->ConOut->Mode->CursorVisible) {}

CursorRestorer::~CursorRestorer() {
  if (gST->ConOut) gST->ConOut->EnableCursor(gST->ConOut, was_visible_);
}

}  // namespace engine
