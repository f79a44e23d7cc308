// Drawing into the text screen buffer. Everything is clipped to the screen; nothing is marked as
// changed or flushed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/textscreen/colours.h"

namespace engine {

enum class Alignment : uint8_t { kCentre = 0, kLeft = 1, kRight = 2 };

// A rectangle of cells.
struct CellRect {
  int column = 0;
  int row = 0;
  int width = 0;
  int height = 0;

  int right() const { return column + width - 1; }
  int bottom() const { return row + height - 1; }
  bool Contains(int at_column, int at_row) const {
    return at_column >= column && at_column <= right() && at_row >= row && at_row <= bottom();
  }
};

inline constexpr char16_t kLineHorizontal = u'─';
inline constexpr char16_t kLineVertical = u'│';
inline constexpr char16_t kJunctionLeft = u'├';
inline constexpr char16_t kJunctionRight = u'┤';
inline constexpr char16_t kFullBlock = u'█';
inline constexpr char16_t kLightShade = u'░';
inline constexpr char16_t kArrowUp = u'▲';
inline constexpr char16_t kArrowDown = u'▼';

// Draws text with colour sequences. What passes the end of the row continues on the next one.
void DrawText(int column, int row, std::u16string_view text, Attribute attribute);

// Draws text aligned within the columns [start, end).
void DrawAlignedText(int start, int end, int row, Alignment alignment, std::u16string_view text,
                     Attribute attribute);

// Draws text wrapped to `width`, on at most `max_lines` rows.
void DrawFormattedText(int column, int row, int width, int max_lines, std::u16string_view text,
                       Attribute attribute);

// Blanks a rectangle. The screen's last row and last column are never filled.
void FillRectangle(const CellRect& area, Attribute attribute);

// Draws a horizontal line between two end characters, keeping the cells' colours.
void DrawRule(int column, int row, int width, char16_t left_end, char16_t right_end);

// Draws a single-line frame, keeping the cells' colours.
void DrawBoxFrame(const CellRect& area);

struct BoxStyle {
  bool frame = false;
  bool shadow = false;
};

void DrawBox(const CellRect& area, Attribute attribute, BoxStyle style);

}  // namespace engine
