// A form as the text-mode browser shows it: six frames that fill the screen.
#pragma once

#include <memory>
#include <vector>

#include "engine/browser/special_controls.h"
#include "engine/textbrowser/frame.h"

namespace engine {

class PAGE {
 public:
  PAGE(const PAGE_RECORD& record, const ControlFactory& make_control);

  size_t index() const { return record_.index; }
  FRAME& page_area() const { return Frame(FrameType::kPageArea); }

  void Draw();

  // Offers the action to the frames, the page area first. `is_hot_key` tells of a key that the browser would
  // act on afterwards. Such a key, like any other that has a meaning, is cleared while the page is
  // inconsistent.
  EFI_STATUS HandleAction(ACTION_INPUT& input, bool is_hot_key);

  // The user is typing or choosing.
  bool IsEditing() const { return IsPageRefreshPending(frames_); }

  // The index of the element that a control of this page shows, if it is one of a list.
  std::optional<uint16_t> FindListElement(const CONTROL_RECORD& control) const;

  void FocusQuestion(uint16_t question_id);

 private:
  FRAME& Frame(FrameType type) const;
  void DrawBackdrop() const;
  void UpdateHelpFrame();

  PAGE_RECORD record_;  // a copy, in which the elements of each list stand in its place
  ListElements elements_;
  std::vector<std::unique_ptr<FRAME>> frames_;  // by type
};

}  // namespace engine
