#include "engine/textscreen/message_area.h"

#include <algorithm>
#include <utility>

#include "engine/textscreen/drawing.h"
#include "engine/textscreen/text_layout.h"
#include "engine/textscreen/text_screen.h"

namespace engine {

MessageArea& PostMessageArea() { return TextScreen::Current().post_message_area; }

namespace {

// The area starts out larger than the screen.
int LastAreaRow() { return std::min(PostMessageArea().bottom, ScreenRows() - 1); }
int AreaRightLimit() { return std::min(PostMessageArea().right_limit, ScreenColumns()); }

// Moves the messages written so far so that they start at `top_row`. The oldest ones are lost when
// there is no room for all.
void MoveMessagesTo(int top_row) {
  MessageArea& area = PostMessageArea();
  const int written = std::clamp(area.cursor_row - area.top, 0, ScreenRows());
  const int kept = std::min(written, ScreenRows() - top_row);
  const int old_end = area.top + written;
  const int distance = top_row + kept - old_end;

  const auto move_row = [distance, first_kept = old_end - kept](int row) {
    for (int column = 0; column < ScreenColumns(); ++column) {
      Cell* from = CellAt(column, row);
      if (!from) return;
      const Cell cell = std::exchange(*from, kBlankCell);
      Cell* to = CellAt(column, row + distance);
      if (to && row >= first_kept) *to = cell;
    }
  };
  // The cursor's own row goes along: it may hold an unfinished line.
  if (distance > 0) {
    for (int row = old_end; row >= area.top; --row) move_row(row);
  } else {
    for (int row = area.top; row <= old_end; ++row) move_row(row);
  }
  area.top = top_row;
  area.cursor_row = top_row + kept;
}

}  // namespace

void WritePostMessage(std::u16string_view text, MessageMode mode) {
  MessageArea& area = PostMessageArea();
  const bool line_mode = mode == MessageMode::kLine;
  int column = area.cursor_column;
  int row = area.cursor_row;
  if (line_mode && row > LastAreaRow()) {
    ScrollMessageAreaUp();
    column = area.left;
    row = LastAreaRow();
  }

  const int right_limit = line_mode ? AreaRightLimit() : ScreenColumns();
  do {
    if (row >= ScreenRows()) {
      ScrollMessageAreaUp();
      row = LastAreaRow();
    }
    const std::u16string_view line = text.substr(0, text.find_first_of(u"\r\n"));
    std::u16string_view piece = CutToFit(line, right_limit - column);
    if (piece.empty() && column == 0) piece = line.substr(0, 1);
    DrawText(column, row, piece, area.attribute);
    area.cursor_column = column + static_cast<int>(piece.size());
    text.remove_prefix(piece.size());
    if (text.empty()) break;

    column = area.cursor_column = 0;
    if (piece.size() < line.size()) {
      ++row;
      continue;
    }
    if (text.starts_with(u'\r')) text.remove_prefix(1);
    if (text.starts_with(u'\n')) {
      text.remove_prefix(1);
      ++row;
    }
  } while (!text.empty());

  if (area.placed) {
    MarkRowsChanged(area.top, row);
    FlushScreen();
  }

  if (line_mode) {
    area.cursor_column = area.left;
    area.cursor_row = std::min(row + 1, ScreenRows());
    return;
  }
  if (area.cursor_column > ScreenColumns()) area.cursor_column %= ScreenColumns();
  area.cursor_row = row;
  if (row > LastAreaRow()) {
    ScrollMessageAreaUp();
    area.cursor_row = LastAreaRow();
  }
}

void ScrollMessageAreaUp() {
  const MessageArea& area = PostMessageArea();
  const int bottom = LastAreaRow();
  if (area.top >= bottom) return;
  for (int column = area.left; column < AreaRightLimit(); ++column) {
    for (int row = area.top; row < bottom; ++row) *CellAt(column, row) = *CellAt(column, row + 1);
    CellAt(column, bottom)->character = u' ';
  }
}

void ScrollPostMessageArea(int top_row) {
  MessageArea& area = PostMessageArea();
  if (!area.placed) {
    MoveMessagesTo(std::clamp(top_row, 0, ScreenRows() - 1));
    area.bottom = LastAreaRow();
    area.right_limit = AreaRightLimit();
    area.placed = true;
  }
  // The POST screen has just cleared the console.
  ForgetShownScreen();
  if (area.top < area.cursor_row) {
    MarkRowsChanged(area.top, area.cursor_row - 1);
    FlushScreen();
  }
}

void ReflowScreenBuffer(int new_columns) {
  const int old_columns = ScreenColumns();
  if (new_columns <= 0 || new_columns >= old_columns) return;

  const int rows = std::min(PostMessageArea().cursor_row, ScreenRows());
  Cell* const cells = CurrentScreen().data();
  for (int row = 1; row < rows; ++row) {
    std::copy_n(cells + row * old_columns, new_columns, cells + row * new_columns);
  }
  std::for_each(cells + rows * new_columns, cells + rows * old_columns,
                [](Cell& cell) { cell.character = u' '; });
}

}  // namespace engine
