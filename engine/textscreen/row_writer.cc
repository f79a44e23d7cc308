#include "engine/textscreen/row_writer.h"

#include <algorithm>
#include <array>

#include "engine/textscreen/text_layout.h"
#include "uefi/protocols/simple_text_output.h"

namespace engine {
namespace {

// Moving the cursor costs a terminal about as much as rewriting this many cells.
constexpr size_t kCellsWorthSkipping = 10;

}  // namespace

void RowWriter::Write(size_t row, std::span<const Cell> cells, std::span<const Cell> shown) {
  row_ = row;
  cells_ = cells;
  shown_ = shown;
  console_column_.reset();
  console_.EnableCursor(&console_, false);
  console_.SetCursorPosition(&console_, 0, row);
  for (size_t column = 0; column < cells.size();) column = UpdateRun(column, RunEnd(column));
}

size_t RowWriter::NextCharacter(size_t column) const {
  return std::min(column + (IsWideCharacter(cells_[column].character) ? 2 : 1), cells_.size());
}

// A run is a sequence of characters of one attribute.
size_t RowWriter::RunEnd(size_t start) const {
  size_t end = start;
  while (end < cells_.size() && cells_[end].attribute == cells_[start].attribute) end = NextCharacter(end);
  return end;
}

std::optional<RowWriter::Difference> RowWriter::FindDifference(size_t start, size_t end) const {
  std::optional<Difference> difference;
  bool half_erased = false;  // the previous character overwrote the left half of a wide one
  for (size_t column = start; column < end;) {
    const size_t next = NextCharacter(column);
    const bool differs = half_erased || cells_[column].character != shown_[column].character;
    if (differs) difference = Difference{difference ? difference->first : column, next};
    half_erased = differs && IsWideCharacter(shown_[next - 1].character);
    column = next;
  }
  return difference;
}

// Deals with the beginning of a run, or all of it. Returns the column to go on from.
size_t RowWriter::UpdateRun(size_t start, size_t end) {
  const bool same_colours = std::equal(cells_.begin() + start, cells_.begin() + end, shown_.begin() + start,
                                       [](Cell a, Cell b) { return a.attribute == b.attribute; });
  if (end - start > kCellsWorthSkipping && same_colours) {
    const auto difference = FindDifference(start, end);
    if (!difference) return end;
    if (difference->first - start > kCellsWorthSkipping) return difference->first;
    if (end - difference->end > kCellsWorthSkipping) end = difference->end;
  }
  Output(start, end);
  return end;
}

void RowWriter::Output(size_t start, size_t end) {
  std::array<char16_t, kMaxScreenColumns + 1> line = {};
  size_t length = 0;
  for (size_t column = start; column < end; column = NextCharacter(column)) {
    // A wide character in the last cell would wrap, and on the last row scroll the console.
    const char16_t character = cells_[column].character;
    line[length++] = column + 1 == cells_.size() && IsWideCharacter(character) ? u' ' : character;
  }

  const Attribute attribute = cells_[start].attribute;
  if (console_attribute_ != attribute) console_.SetAttribute(&console_, attribute);
  if (console_column_ != start) console_.SetCursorPosition(&console_, start, row_);
  console_.OutputString(&console_, line.data());
  console_attribute_ = attribute;
  console_column_ = end;
}

}  // namespace engine
