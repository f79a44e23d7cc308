// One of the six areas of a page of the text-mode browser: drawing it, and scrolling through its controls.
#pragma once

#include <string>

#include "engine/textbrowser/frame_contents.h"
#include "engine/textscreen/key_actions.h"

namespace engine {

class FRAME : public FrameContents {
 public:
  // Where the user is in the frame.
  struct Place {
    std::optional<size_t> selected;
    size_t first_visible = 0;
  };

  using FrameContents::FrameContents;

  const FRAME_LAYOUT& layout() const { return layout_; }
  FrameType type() const { return layout_.type; }

  EFI_STATUS Draw();

  // Offers a timer tick to every control, and a key to the selected one. Frames take no mouse actions.
  EFI_STATUS HandleAction(ACTION_INPUT& input);

  // Up, Down, PageUp, PageDown, Home and End. EFI_UNSUPPORTED for any other.
  EFI_STATUS Navigate(KeyAction action);

  // Of a frame that holds nothing but a text.
  void SetText(std::u16string text);

  Place place() const { return {selected_, first_visible_}; }
  // Scrolls as far as it takes to show the selected control.
  void GoTo(const Place& place);

 private:
  void MeasureFrameControls();
  int CountRows(size_t first, size_t end) const;
  void ShowFrom(size_t first);
  void ShowUpTo(size_t last);
  void DropSelection();
  bool FocusInWindow(size_t start, Direction direction);
  void FocusFromEdge(Direction direction);
  void MoveFrameSelection(Direction direction);
  bool FramePageUp();
  bool FramePageDown();
  void DrawPageArea();
  void DrawScrollBar() const;
};

}  // namespace engine
