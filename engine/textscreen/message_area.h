// The scrolling area of the text screen that POST messages are written into.
#pragma once

#include <string_view>

#include "engine/textscreen/screen.h"

namespace engine {

struct MessageArea {
  int left = 0;
  int top = 0;
  int bottom = kMaxScreenRows;          // inclusive
  int right_limit = kMaxScreenColumns;  // exclusive
  int cursor_column = 0;
  int cursor_row = 0;
  Attribute attribute = kKeepAttribute;
  bool placed = false;  // messages reach the console only once the POST screen has placed the area
};

// The text screen's.
MessageArea& PostMessageArea();

enum class MessageMode {
  kContinuation,  // uses the screen's full width and leaves the cursor behind the text
  kLine,          // wraps within the area and leaves the cursor at the start of the next line
};

void WritePostMessage(std::u16string_view text, MessageMode mode);

void ScrollMessageAreaUp();

// Moves the area below a picture of `top_row` rows (the first call only), and shows its messages.
void ScrollPostMessageArea(int top_row);

// Narrows the rows written so far. To be called before the screen adopts a narrower size.
void ReflowScreenBuffer(int new_columns);

}  // namespace engine
