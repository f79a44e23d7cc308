// How the text-mode browser divides the screen into frames.
#pragma once

#include <cstdint>
#include <span>

#include "engine/textscreen/drawing.h"

namespace engine {

// In the order in which a page offers an action to its frames.
enum class FrameType : uint8_t { kPageArea, kTitleBar, kHelpArea, kKeyHelpArea, kMenuBar, kBottomLine };

struct FRAME_LAYOUT {
  FrameType type;
  CellRect area;
  Attribute foreground;
  Attribute background;
  bool visible = true;
  bool border = false;  // keeps one column and row free on each side
};

struct FrameStyle {
  std::span<const FRAME_LAYOUT> frames;  // in drawing order
  int margin;                            // left of the controls
  int label_width;                       // of the controls that show a value beside their prompt
};

const FrameStyle& CurrentFrameStyle();

// Resets the text mode, and chooses the style for the screen's size.
void SetFrameStyle();

}  // namespace engine
