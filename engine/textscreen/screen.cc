#include "engine/textscreen/screen.h"

#include <algorithm>
#include <new>
#include <span>
#include <utility>

#include "engine/textscreen/row_writer.h"
#include "engine/textscreen/text_screen.h"
#include "uefi/protocols/simple_text_output.h"
#include "uefi/system_table.h"

namespace engine {
namespace {

ScreenBuffers& Screen() { return TextScreen::Current().buffers; }

bool IsOnScreen(int column, int row) {
  const ScreenBuffers& screen = Screen();
  return column >= 0 && column < screen.columns && row >= 0 && row < screen.rows;
}

std::span<Cell> RowOf(SCREEN_BUFFER& buffer, int row) {
  const int columns = Screen().columns;
  return std::span(buffer).subspan(row * columns, columns);
}

bool SelectModeOfScreenSize(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& console) {
  for (int mode = 0; mode < console.Mode->MaxMode; ++mode) {
    size_t columns = 0;
    size_t rows = 0;
    if (EFI_ERROR(console.QueryMode(&console, mode, &columns, &rows))) continue;
    if (std::cmp_equal(columns, ScreenColumns()) && std::cmp_equal(rows, ScreenRows())) {
      return !EFI_ERROR(console.SetMode(&console, mode));
    }
  }
  return false;
}

}  // namespace

int ScreenColumns() { return Screen().columns; }

int ScreenRows() { return Screen().rows; }

void SetScreenSize(size_t columns, size_t rows) {
  ScreenBuffers& screen = Screen();
  screen.columns = static_cast<int>(std::clamp<size_t>(columns, 1, kMaxScreenColumns));
  screen.rows = static_cast<int>(std::clamp<size_t>(rows, 1, kMaxScreenRows));
}

void ResetTextMode() {
  auto* console = gST->ConOut;
  if (!console) return;
  console->Reset(console, false);
  if (!SelectModeOfScreenSize(*console)) {
    SetScreenSize(kFallbackColumns, kFallbackRows);
    console->SetMode(console, 0);
  }
  ForgetShownScreen();
}

SCREEN_BUFFER& CurrentScreen() { return Screen().current; }

Cell* CellAt(int column, int row) {
  return IsOnScreen(column, row) ? &RowOf(Screen().current, row)[column] : nullptr;
}

Cell ShownCell(int column, int row) {
  return IsOnScreen(column, row) ? RowOf(Screen().shown, row)[column] : Cell{};
}

void AllocScreenBuffers() {
  ForgetShownScreen();
  ClearScreenBuffer();
}

void ClearScreenBuffer() { Screen().current.fill(kBlankCell); }

void ClearScreen() {
  ClearScreenBuffer();
  if (auto* console = gST->ConOut) {
    // A reset may put the console into mode 0, which need not be the screen's size.
    const int mode = console->Mode->Mode;
    console->Reset(console, false);
    if (console->Mode->Mode != mode) console->SetMode(console, mode);
    console->SetAttribute(console, kBlankCell.attribute);
    console->ClearScreen(console);
    // Otherwise a box drawn again where it stood before would be taken as still showing.
    Screen().shown.fill(kBlankCell);
  }
  MarkScreenChanged();
}

void ForgetShownScreen() { Screen().shown.fill({}); }

void MarkRowsChanged(int first, int last) {
  if (first > last) std::swap(first, last);
  std::optional<RowRange>& changed_rows = Screen().changed_rows;
  const RowRange before = changed_rows.value_or(RowRange{first, last});
  changed_rows = {std::min(before.first, first), std::max(before.last, last)};
}

void MarkScreenChanged() { MarkRowsChanged(0, ScreenRows() - 1); }

void FlushScreen() {
  ScreenBuffers& screen = Screen();
  if (!screen.changed_rows || !gST->ConOut) return;
  const auto [first, last] = *std::exchange(screen.changed_rows, std::nullopt);

  RowWriter writer(*gST->ConOut);
  for (int row = std::max(first, 0); row <= std::min(last, screen.rows - 1); ++row) {
    const auto cells = RowOf(screen.current, row);
    const auto shown = RowOf(screen.shown, row);
    if (std::equal(cells.begin(), cells.end(), shown.begin())) continue;

    // Writing the bottom-right cell would scroll the console.
    const size_t length = row == screen.rows - 1 ? cells.size() - 1 : cells.size();
    writer.Write(row, cells.first(length), shown.first(length));
    std::copy(cells.begin(), cells.end(), shown.begin());
  }
}

std::unique_ptr<SCREEN_BUFFER> SaveScreen() {
  return std::unique_ptr<SCREEN_BUFFER>(new (std::nothrow) SCREEN_BUFFER(Screen().current));
}

void RestoreScreen(std::unique_ptr<SCREEN_BUFFER> copy) {
  if (!copy) return;
  Screen().current = *copy;
  ForgetShownScreen();
  MarkScreenChanged();
  FlushScreen();
}

}  // namespace engine
