/*
 * Keeps a console screen as a vector of cells and fills the protocol's function slots with its own
 * methods. Written text goes to the transcript and then, character by character, through Put,
 * which moves the cursor and scrolls. The number of rows is not stored but follows from the cell
 * count and columns_, so the two must change together. The mode's current attribute colours each
 * new or blanked cell.
 */
#include "tests/fake_firmware/text_console.h"

#include <algorithm>

#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/handles.h"
#include "uefi/protocols/simple_text_input.h"

namespace fake {
namespace {

constexpr size_t kHighestAttribute = 0x7F;
// They switch between narrow and wide glyphs, and take no cell.
constexpr char16_t kNarrowMark = 0xFFF0;
constexpr char16_t kWideMark = 0xFFF1;

}  // namespace

TextConsole::TextConsole(EFI_SYSTEM_TABLE& system) : system_(system) {
  Reset = kMethod<&TextConsole::Restart>;
  OutputString = kMethod<&TextConsole::Write>;
  TestString = kAlways<EFI_SUCCESS>;
  QueryMode = kMethod<&TextConsole::Describe>;
  SetMode = kMethod<&TextConsole::Select>;
  SetAttribute = kMethod<&TextConsole::SetColours>;
  ClearScreen = kMethod<&TextConsole::Clear>;
  SetCursorPosition = kMethod<&TextConsole::MoveCursor>;
  EnableCursor = kMethod<&TextConsole::ShowCursor>;
  Mode = &mode_;
  // The screen needs its size and cells before Plug publishes it to users.
  Restart(false);
  Plug();
}

void TextConsole::Plug() {
  // Notifications at TPL_NOTIFY or below wait until this scope ends, so they don't meet a new
  // handle beside half-filled table fields.
  const RaisedPriority until_complete(TPL_NOTIFY);
  system_.ConOut = system_.StdErr = this;
  system_.ConsoleOutHandle = Handles::Instance().Add<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL>(this);
  system_.StandardErrorHandle = system_.ConsoleOutHandle;
}

void TextConsole::Unplug() {
  Handles::Instance().RemoveHandle(system_.ConsoleOutHandle);
  system_.ConOut = system_.StdErr = nullptr;
  system_.ConsoleOutHandle = system_.StandardErrorHandle = nullptr;
}

std::u16string TextConsole::Row(size_t row) const {
  std::u16string text;
  for (size_t column = 0; column < columns_; ++column) text += At(column, row).character;
  // For an all-blank row the search gives npos, and npos + 1 wraps to 0, which leaves an empty
  // string.
  return text.substr(0, text.find_last_not_of(u' ') + 1);
}

std::u16string TextConsole::Text() const {
  std::u16string text;
  for (size_t row = 0; row < rows(); ++row) text += Row(row) + u'\n';
  return text;
}

void TextConsole::LineFeed() {
  // The column stays, as a line feed alone does not return to the left edge. On 25 rows, a feed
  // from row 24 reaches 25, goes back to 24 and scrolls.
  if (static_cast<size_t>(++mode_.CursorRow) < rows()) return;
  --mode_.CursorRow;
  cells_.erase(cells_.begin(), cells_.begin() + columns_);
  cells_.insert(cells_.end(), columns_, Blank());
}

// A character in the last cell of the last row scrolls the screen, as on a real console.
void TextConsole::Put(char16_t character) {
  switch (character) {
    case kNarrowMark:
    case kWideMark:
      return;
    case CHAR_LINEFEED:
      return LineFeed();
    case CHAR_CARRIAGE_RETURN:
      mode_.CursorColumn = 0;
      return;
    case CHAR_BACKSPACE:
      // The column is decremented before it is used as an index, so the cell left of the cursor is
      // blanked. At column 0 nothing happens; the cursor does not climb a row.
      if (mode_.CursorColumn > 0) cells_[mode_.CursorRow * columns_ + --mode_.CursorColumn] = Blank();
      return;
  }
  cells_[mode_.CursorRow * columns_ + mode_.CursorColumn] = {character, Blank().attribute};
  if (static_cast<size_t>(++mode_.CursorColumn) < columns_) return;
  mode_.CursorColumn = 0;
  LineFeed();
}

EFI_STATUS TextConsole::Restart(BOOLEAN) {
  // Must come before Select, whose Clear paints the cells with this attribute.
  mode_.Attribute = EFI_TEXT_ATTR(EFI_LIGHTGRAY, EFI_BLACK);
  return Select(kMode80x25);
}

EFI_STATUS TextConsole::Write(const char16_t* text) {
  Events::Instance().RequireAtMost(TPL_NOTIFY, "OutputString");
  transcript += text;
  for (; *text; ++text) Put(*text);
  return EFI_SUCCESS;
}

EFI_STATUS TextConsole::Describe(size_t mode, size_t* columns, size_t* rows) {
  if (mode != kMode80x25 && mode != kMode100x31) return EFI_UNSUPPORTED;
  *columns = mode == kMode80x25 ? 80 : 100;
  *rows = mode == kMode80x25 ? 25 : 31;
  return EFI_SUCCESS;
}

EFI_STATUS TextConsole::Select(size_t mode) {
  size_t rows = 0;
  // Describe writes to columns_ only when it knows the mode, so a refused mode leaves the screen
  // as it was.
  if (const EFI_STATUS error = Describe(mode, &columns_, &rows)) return error;
  mode_.Mode = static_cast<int32_t>(mode);
  // This also sets what rows() returns: 100 * 31 = 3100 cells at 100 columns give 31. Clear relies
  // on it for its bounds check.
  cells_.resize(columns_ * rows);
  return Clear();
}

EFI_STATUS TextConsole::SetColours(size_t attribute) {
  if (attribute > kHighestAttribute) return EFI_UNSUPPORTED;
  // Cells already on the screen keep their colours.
  mode_.Attribute = static_cast<int32_t>(attribute);
  return EFI_SUCCESS;
}

EFI_STATUS TextConsole::Clear() {
  std::ranges::fill(cells_, Blank());
  return MoveCursor(0, 0);
}

EFI_STATUS TextConsole::MoveCursor(size_t column, size_t row) {
  if (column >= columns_ || row >= rows()) return EFI_UNSUPPORTED;
  mode_.CursorColumn = static_cast<int32_t>(column);
  mode_.CursorRow = static_cast<int32_t>(row);
  return EFI_SUCCESS;
}

EFI_STATUS TextConsole::ShowCursor(BOOLEAN visible) {
  mode_.CursorVisible = visible;
  return EFI_SUCCESS;
}

}  // namespace fake
