#include "post/security/password_box.h"

#include <algorithm>

#include "engine/core/hooks.h"
#include "engine/images/graphics_screen.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/drawing.h"
#include "engine/textscreen/screen.h"
#include "engine/textscreen/text_layout.h"
#include "post/manager/console_keyboards.h"
#include "post/manager/hot_keys.h"
#include "post/manager/sign_on.h"
#include "post/manager/ui_override.h"
#include "uefi/handles.h"
#include "uefi/protocols/simple_text_output.h"
#include "uefi/text.h"

namespace post {
namespace {

using engine::ScreenColumns;
using engine::ScreenRows;

constexpr engine::Attribute kBoxColours = engine::kTextWhite | engine::kOnBlue;
constexpr engine::Attribute kEntryColours = engine::kTextBlue | engine::kOnLightGrey;

// The frame and a blank on either side.
constexpr int kSideColumns = 4;
constexpr int kTitleSideColumns = 6;
// The frame, the entry line and the line below it.
constexpr int kRowsBesideTitle = 4;

void ResetInput() {
  if (gST->ConIn) gST->ConIn->Reset(gST->ConIn, false);
}

// Shows `text` in a field that is otherwise blank.
void ShowField(TextPosition position, size_t width, std::u16string_view text, engine::Attribute colours) {
  const int column = static_cast<int>(position.column);
  const int row = static_cast<int>(position.row);
  engine::FillRectangle({column, row, static_cast<int>(width), 1}, colours);
  engine::DrawText(column, row, text, colours);
  engine::MarkRowsChanged(row, row);
  engine::FlushScreen();
}

void ShowMaskedEntry(TextPosition position, size_t capacity, size_t length) {
  ShowField(position, capacity, std::u16string(length, u'*'), kEntryColours);
  if (auto* console = gST->ConOut) {
    console->SetCursorPosition(console, position.column + std::min(length, capacity - 1), position.row);
    console->EnableCursor(console, true);
  }
}

std::optional<EFI_INPUT_KEY> PollKeyboard() {
  if (auto* input = uefi::Get<KEY_CODE_INPUT_PROTOCOL>(gST->ConsoleInHandle)) {
    const auto record = ReadKeyStroke(*input);
    return record ? std::optional(record->Key) : std::nullopt;
  }
  // Without the firmware's own key input, the owner of a password must still be able to type it.
  EFI_INPUT_KEY key{};
  if (!gST->ConIn || EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &key))) return std::nullopt;
  return key;
}

EFI_STATUS EditMaskedLine(std::span<char16_t> buffer, TextPosition position) {
  const size_t capacity = buffer.size() - 1;
  for (size_t length = 0;;) {
    ShowMaskedEntry(position, capacity, length);
    const auto [scan_code, character] = WaitForKeyStroke();
    if (character == CHAR_CARRIAGE_RETURN) return EFI_SUCCESS;
    if (scan_code == SCAN_ESC) return EFI_ABORTED;

    if (character == CHAR_BACKSPACE) {
      if (length > 0) buffer[--length] = 0;
    } else if (uefi::IsPrintableAscii(character)) {
      if (length < capacity) buffer[length++] = character;
    } else if (character == 0 && scan_code == SCAN_NULL) {
      engine::CallHook(engine::HOOK_INVALID_KEY);
    }
  }
}

}  // namespace

TextPosition DrawPasswordBox(EFI_STRING_ID title, size_t width) {
  if (auto* ui = ConnectPostUiOverride()) {
    TextPosition entry;
    ui->DrawPasswordBox(title, width, &entry.column, &entry.row);
    return entry;
  }
  SelectTextConsole();
  const ConsoleSize console = QueryConsoleSize();
  if (console.columns != ScreenColumns() || console.rows != ScreenRows()) engine::ResetTextMode();
  engine::ClearGraphicsScreen();
  engine::FlushScreen();

  const std::u16string heading = title == engine::kNoString ? u"" : engine::OwnString(title);
  const int wanted_width =
      std::max(static_cast<int>(width) + kSideColumns, engine::TextColumns(heading) + kTitleSideColumns);
  const int room = std::max(ScreenColumns() - 2, 1);
  const int box_width = std::min(wanted_width, room);
  const int title_rows = (wanted_width + room - 1) / room;
  const engine::CellRect box = {(room - box_width) / 2, (ScreenRows() - kRowsBesideTitle - 1) / 2, box_width,
                                title_rows + kRowsBesideTitle};
  engine::DrawBox(box, kBoxColours, {.frame = true});
  engine::DrawFormattedText(box.column + 2, box.row, box_width - 3, title_rows, heading, kBoxColours);
  engine::ForgetShownScreen();
  engine::MarkRowsChanged(box.row, box.bottom());
  engine::FlushScreen();
  return {static_cast<size_t>(box.column + 2), static_cast<size_t>(box.row + title_rows + 1)};
}

void ShowPasswordMessage(size_t width, EFI_STRING_ID message, TextPosition position, WaitForEnter wait) {
  if (auto* ui = ConnectPostUiOverride()) {
    ui->ShowPasswordMessage(width, message, position.column, position.row, wait == WaitForEnter::kYes);
    return;
  }
  ShowField(position, width, engine::OwnString(message), kBoxColours);
  if (wait == WaitForEnter::kNo) return;
  while (WaitForKeyStroke().UnicodeChar != CHAR_CARRIAGE_RETURN) continue;
  ShowField(position, width, {}, kBoxColours);
}

EFI_STATUS ReadMaskedLine(std::span<char16_t> buffer, TextPosition position) {
  std::ranges::fill(buffer, 0);
  if (auto* ui = ConnectPostUiOverride()) {
    return ui->ReadMaskedLine(buffer.data(), buffer.size() - 1, position.column, position.row, 0);
  }
  const EFI_STATUS status = EditMaskedLine(buffer, position);
  if (status == EFI_ABORTED) std::ranges::fill(buffer, 0);
  if (gST->ConOut) gST->ConOut->EnableCursor(gST->ConOut, false);
  ResetInput();
  return status;
}

// A keyboard that a key held from power-on kept from starting is started here as well, or the owner of a
// password could not type it.
EFI_INPUT_KEY WaitForKeyStroke() {
  // A password is waited for as long as the person takes: nothing boots without it.
  constexpr size_t kPollMicroseconds = 1000;
  KeyboardStarter keyboards;
  for (;; gBS->Stall(kPollMicroseconds)) {
    keyboards.TryAgain();
    if (const auto key = PollKeyboard()) return *key;
  }
}

void KeepHotKeyAndResetInput() {
  engine::CallHook(engine::HOOK_CHECK_POST_KEYS);
  ResetInput();
}

}  // namespace post
