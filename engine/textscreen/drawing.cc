#include "engine/textscreen/drawing.h"

#include <algorithm>

#include "engine/textscreen/screen.h"
#include "engine/textscreen/text_layout.h"

namespace engine {
namespace {

constexpr char16_t kNarrowMarker = 0xFFF0;
constexpr char16_t kWideMarker = 0xFFF1;
constexpr int kShadowColumns = 2;
constexpr int kShadowRows = 1;

void PutCharacter(int column, int row, char16_t character) {
  if (Cell* cell = CellAt(column, row)) cell->character = character;
}

// Like CellAt, but columns past the end of the row run on into the following rows.
Cell* RunningCell(int column, int row) {
  if (column < 0) return nullptr;
  return CellAt(column % ScreenColumns(), row + column / ScreenColumns());
}

}  // namespace

void DrawText(int column, int row, std::u16string_view text, Attribute attribute) {
  if (row < 0 || row >= ScreenRows()) return;
  text = text.substr(0, text.find(u'\0'));
  const int columns = TextColumns(text);
  if (columns == 0) return;

  if (attribute != kKeepAttribute) {
    for (int i = 0; i < columns; ++i) {
      if (Cell* cell = RunningCell(column + i, row)) cell->attribute = attribute;
    }
  }

  Attribute current = attribute;
  while (!text.empty()) {
    if (const auto sequence = ParseAnsiColorSequence(text)) {
      current = sequence->ApplyTo(attribute);
      text.remove_prefix(sequence->length);
      continue;
    }
    const char16_t character = text.front();
    text.remove_prefix(1);
    if (character == kNarrowMarker || character == kWideMarker) continue;

    if (Cell* cell = RunningCell(column, row)) {
      cell->character = character;
      if (current != kKeepAttribute) cell->attribute = current;
    }
    column += IsWideCharacter(character) ? 2 : 1;
  }
}

void DrawAlignedText(int start, int end, int row, Alignment alignment, std::u16string_view text,
                     Attribute attribute) {
  const int columns = TextColumns(text);
  const int spare = end - start - columns;
  if (alignment == Alignment::kRight && spare >= 0) {
    start += spare;
  } else if (alignment == Alignment::kCentre && spare > 0) {
    start += spare / 2;
  } else if (alignment == Alignment::kCentre) {
    text = text.substr(0, static_cast<size_t>(std::max(end - start, 0)));
  }
  DrawText(start, row, text, attribute);
}

void DrawFormattedText(int column, int row, int width, int max_lines, std::u16string_view text,
                       Attribute attribute) {
  const int end_row = row + max_lines;
  for (const std::u16string& line : SplitTextIntoLines(text, width)) {
    if (row >= end_row) break;
    if (!line.empty()) DrawText(column, row++, line, attribute);
  }
}

void FillRectangle(const CellRect& area, Attribute attribute) {
  const int end_row = std::min(area.row + area.height, ScreenRows() - 1);
  const int end_column = std::min(area.column + area.width, ScreenColumns() - 1);
  for (int row = std::max(area.row, 0); row < end_row; ++row) {
    // A wide character cannot stay with its right half covered.
    const char16_t neighbour = ShownCell(area.column - 1, row).character;
    if (neighbour != 0 && IsWideCharacter(neighbour)) PutCharacter(area.column - 1, row, u' ');

    for (int column = std::max(area.column, 0); column < end_column; ++column) {
      *CellAt(column, row) = {u' ', attribute};
    }
  }
}

void DrawRule(int column, int row, int width, char16_t left_end, char16_t right_end) {
  const int right = column + std::max(width, 2) - 1;
  PutCharacter(column, row, left_end);
  for (int inner = column + 1; inner < right; ++inner) PutCharacter(inner, row, kLineHorizontal);
  PutCharacter(right, row, right_end);
}

void DrawBoxFrame(const CellRect& area) {
  if (area.height <= 0) return;
  DrawRule(area.column, area.row, area.width, u'┌', u'┐');
  for (int row = area.row + 1; row < area.bottom(); ++row) {
    PutCharacter(area.column, row, kLineVertical);
    PutCharacter(area.right(), row, kLineVertical);
  }
  DrawRule(area.column, area.bottom(), area.width, u'└', u'┘');
}

void DrawBox(const CellRect& area, Attribute attribute, BoxStyle style) {
  if (style.shadow) {
    FillRectangle({area.column + kShadowColumns, area.row + kShadowRows, area.width, area.height}, kOnBlack);
  }
  FillRectangle(area, attribute);
  if (style.frame && area.width > 0) DrawBoxFrame(area);
}

}  // namespace engine
