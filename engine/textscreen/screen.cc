#include "engine/textscreen/screen.h"

#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <utility>

#include "engine/textscreen/row_writer.h"
#include "uefi/protocols/simple_text_output.h"
#include "uefi/system_table.h"

namespace engine {
namespace {

struct RowRange {
  int first;
  int last;
};

int screen_columns = kMaxScreenColumns;
int screen_rows = kMaxScreenRows;
SCREEN_BUFFER current_screen;
SCREEN_BUFFER shown_screen;
std::optional<RowRange> changed_rows;

bool IsOnScreen(int column, int row) {
  return column >= 0 && column < screen_columns && row >= 0 && row < screen_rows;
}

std::span<Cell> RowOf(SCREEN_BUFFER& buffer, int row) {
  return std::span(buffer).subspan(row * screen_columns, screen_columns);
}

bool SelectModeOfScreenSize(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& console) {
  for (int mode = 0; mode < console.Mode->MaxMode; ++mode) {
    size_t columns = 0;
    size_t rows = 0;
    if (EFI_ERROR(console.QueryMode(&console, mode, &columns, &rows))) continue;
    if (std::cmp_equal(columns, screen_columns) && std::cmp_equal(rows, screen_rows)) {
      return !EFI_ERROR(console.SetMode(&console, mode));
    }
  }
  return false;
}

}  // namespace

int ScreenColumns() { return screen_columns; }

int ScreenRows() { return screen_rows; }

void SetScreenSize(size_t columns, size_t rows) {
  screen_columns = static_cast<int>(std::clamp<size_t>(columns, 1, kMaxScreenColumns));
  screen_rows = static_cast<int>(std::clamp<size_t>(rows, 1, kMaxScreenRows));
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

SCREEN_BUFFER& CurrentScreen() { return current_screen; }

Cell* CellAt(int column, int row) {
  return IsOnScreen(column, row) ? &RowOf(current_screen, row)[column] : nullptr;
}

Cell ShownCell(int column, int row) {
  return IsOnScreen(column, row) ? RowOf(shown_screen, row)[column] : Cell{};
}

void AllocScreenBuffers() {
  ForgetShownScreen();
  ClearScreenBuffer();
}

void ClearScreenBuffer() { current_screen.fill(kBlankCell); }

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
    shown_screen.fill(kBlankCell);
  }
  MarkScreenChanged();
}

void ForgetShownScreen() { shown_screen.fill({}); }

void MarkRowsChanged(int first, int last) {
  if (first > last) std::swap(first, last);
  const RowRange before = changed_rows.value_or(RowRange{first, last});
  changed_rows = {std::min(before.first, first), std::max(before.last, last)};
}

void MarkScreenChanged() { MarkRowsChanged(0, screen_rows - 1); }

void FlushScreen() {
  if (!changed_rows || !gST->ConOut) return;
  const auto [first, last] = *std::exchange(changed_rows, std::nullopt);

  RowWriter writer(*gST->ConOut);
  for (int row = std::max(first, 0); row <= std::min(last, screen_rows - 1); ++row) {
    const auto cells = RowOf(current_screen, row);
    const auto shown = RowOf(shown_screen, row);
    if (std::equal(cells.begin(), cells.end(), shown.begin())) continue;

    // Writing the bottom-right cell would scroll the console.
    const size_t length = row == screen_rows - 1 ? cells.size() - 1 : cells.size();
    writer.Write(row, cells.first(length), shown.first(length));
    std::copy(cells.begin(), cells.end(), shown.begin());
  }
}

std::unique_ptr<SCREEN_BUFFER> SaveScreen() {
  return std::unique_ptr<SCREEN_BUFFER>(new (std::nothrow) SCREEN_BUFFER(current_screen));
}

void RestoreScreen(std::unique_ptr<SCREEN_BUFFER> copy) {
  if (!copy) return;
  current_screen = *copy;
  ForgetShownScreen();
  MarkScreenChanged();
  FlushScreen();
}

}  // namespace engine
