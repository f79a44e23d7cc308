// The controls of one frame of the text-mode browser: which they are, which of them fit into the frame,
// and which has the focus.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/textscreen/control.h"

namespace engine {

// Makes the control, not yet initialised, that shows a record of this type; null when there is none.
using ControlFactory = std::function<std::unique_ptr<CONTROL>(ControlType)>;

class FrameContents {
 public:
  FrameContents(const FRAME_LAYOUT& layout, ControlFactory make_control)
      : layout_(layout), make_control_(std::move(make_control)) {}

  // Gives the frame what its type shows of `page`. The root page's area lists the ways to leave setup.
  EFI_STATUS FillFrame(const PAGE_RECORD& page);

  // Appends the control for `record`. EFI_UNSUPPORTED when its type has none.
  EFI_STATUS FrameAddControl(const CONTROL_RECORD& record);

  // Moves the focus to a control. Changes nothing when that control does not take it.
  bool FocusFrameControl(size_t index);

  // Shows the list from its top, with the focus on the first control that takes it.
  void GoToTop();

  enum class Direction { kForward, kBackward };

  // The farthest control that fits into the frame along with those from `start` on.
  size_t CountFittingItems(size_t start, Direction direction) const;

  std::span<const std::unique_ptr<CONTROL>> controls() const { return controls_; }
  CONTROL* selected_control() const { return selected_ ? controls_[*selected_].get() : nullptr; }

 protected:
  const FRAME_LAYOUT layout_;
  std::vector<std::unique_ptr<CONTROL>> controls_;
  std::optional<size_t> selected_;
  size_t first_visible_ = 0;
  size_t last_visible_ = 0;

 private:
  void FillPageFrame(const PAGE_RECORD& page);
  void FillTitleFrame(Alignment alignment, EFI_STRING_ID text);
  EFI_STATUS FillMenuBar(const PAGE_RECORD& page);
  void AddControlToFrame(const CONTROL_RECORD& record);

  ControlFactory make_control_;
  CONTROL_RECORD menu_bar_record_;
};

// Whether the user is typing or choosing in any frame of a page. Its values are then not refreshed.
template <typename Frames>
bool IsPageRefreshPending(const Frames& frames) {
  for (const auto& frame : frames) {
    if (const CONTROL* control = frame->selected_control(); control && control->editing()) return true;
  }
  return false;
}

}  // namespace engine
