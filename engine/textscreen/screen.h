// The off-screen copy of the text console. Drawing changes only the copy; a caller marks the rows it
// drew, and FlushScreen sends the console what differs from the last time.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>

#include "engine/textscreen/colours.h"

namespace engine {

inline constexpr int kMaxScreenColumns = 100;
inline constexpr int kMaxScreenRows = 31;
inline constexpr int kFallbackColumns = 80;
inline constexpr int kFallbackRows = 24;

// A wide character is stored in the first of its two cells.
struct Cell {
  char16_t character = 0;
  Attribute attribute = 0;

  bool operator==(const Cell&) const = default;
};

inline constexpr Cell kBlankCell = {u' ', kTextLightGrey | kOnBlack};

// The cell of a position is at row * ScreenColumns() + column.
using SCREEN_BUFFER = std::array<Cell, kMaxScreenColumns * kMaxScreenRows>;

struct RowRange {
  int first;
  int last;
};

// What the functions below work on; the text screen owns it.
struct ScreenBuffers {
  int columns = kMaxScreenColumns;
  int rows = kMaxScreenRows;
  SCREEN_BUFFER current;
  SCREEN_BUFFER shown;  // what the console was last sent
  std::optional<RowRange> changed_rows;
};

int ScreenColumns();
int ScreenRows();

// Adopts the size of a console mode, as far as the buffer holds it.
void SetScreenSize(size_t columns, size_t rows);

// Switches the console to the mode of the screen's size, or falls back to mode 0 and 80 x 24.
void ResetTextMode();

SCREEN_BUFFER& CurrentScreen();

// The cell to draw into, or null for a position off the screen.
Cell* CellAt(int column, int row);

// What the last flush sent to the console for this position.
Cell ShownCell(int column, int row);

// Starts afresh: a blank screen of which the console is taken to show nothing.
void AllocScreenBuffers();

// Blanks the buffer.
void ClearScreenBuffer();

// Blanks the buffer and the console.
void ClearScreen();

// To be called when something else has drawn over the console: marked rows are then sent whole.
void ForgetShownScreen();

// Adds rows to those that the next flush looks at.
void MarkRowsChanged(int first, int last);
void MarkScreenChanged();

void FlushScreen();

// A copy of the buffer; null when memory is short.
std::unique_ptr<SCREEN_BUFFER> SaveScreen();

// Puts a copy back and rewrites the whole console. Does nothing with a null copy.
void RestoreScreen(std::unique_ptr<SCREEN_BUFFER> copy);

}  // namespace engine
