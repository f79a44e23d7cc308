#include "engine/textbrowser/frame.h"

#include <algorithm>

#include "engine/textscreen/action_input.h"
#include "engine/textscreen/screen.h"
#include "engine/textscreen/static_text.h"

namespace engine {
namespace {

using enum FrameContents::Direction;

constexpr Attribute kScrollBarColours = kTextBlue | kOnLightGrey;

// Going backward from 0 wraps round to an index beyond every control.
size_t Next(size_t index, FrameContents::Direction direction) {
  return direction == kForward ? index + 1 : index - 1;
}

}  // namespace

void FRAME::SetText(std::u16string text) {
  static_cast<STATIC_TEXT_CONTROL&>(*controls_.front()).SetText(std::move(text));
}

// The frame's last row stays free, and a taller control is cut to the rest.
void FRAME::MeasureFrameControls() {
  const int width = layout_.area.width - 2 * CurrentFrameStyle().margin;
  for (const auto& control : controls_) {
    if (!control->IsShown()) continue;
    control->SetDimensions(width,
                           std::clamp(control->GetHeight(&layout_).value_or(1), 1, layout_.area.height - 1));
  }
}

int FRAME::CountRows(size_t first, size_t end) const {
  int rows = 0;
  for (size_t index = first; index < end; ++index) {
    if (controls_[index]->IsShown()) rows += controls_[index]->area().height;
  }
  return rows;
}

// Both fill the window, on the other side too when they reach an end of the list.

void FRAME::ShowFrom(size_t first) {
  first_visible_ = first;
  last_visible_ = CountFittingItems(first, kForward);
  if (last_visible_ + 1 == controls_.size()) first_visible_ = CountFittingItems(last_visible_, kBackward);
}

void FRAME::ShowUpTo(size_t last) { ShowFrom(CountFittingItems(last, kBackward)); }

void FRAME::GoTo(const Place& place) {
  if (controls_.empty()) return;
  MeasureFrameControls();
  if (place.selected) FocusFrameControl(*place.selected);
  ShowFrom(std::min(place.first_visible, controls_.size() - 1));
  if (place.selected && selected_ && *selected_ < first_visible_) ShowFrom(*selected_);
  if (place.selected && selected_ && *selected_ > last_visible_) ShowUpTo(*selected_);
}

void FRAME::DropSelection() {
  if (CONTROL* control = selected_control()) control->SetFocus(false);
  selected_.reset();
}

bool FRAME::FocusInWindow(size_t start, Direction direction) {
  for (size_t index = start; index >= first_visible_ && index <= last_visible_;
       index = Next(index, direction)) {
    if (FocusFrameControl(index)) return true;
  }
  return false;
}

void FRAME::FocusFromEdge(Direction direction) {
  if (!FocusInWindow(direction == kForward ? first_visible_ : last_visible_, direction)) DropSelection();
}

void FRAME::MoveFrameSelection(Direction direction) {
  const bool down = direction == kForward;
  const size_t edge = down ? last_visible_ : first_visible_;
  if (FocusInWindow(selected_ ? Next(*selected_, direction) : edge, direction)) return;

  size_t next = Next(edge, direction);
  while (next < controls_.size() && !controls_[next]->IsShown()) next = Next(next, direction);
  if (next >= controls_.size()) {
    down ? ShowFrom(0) : ShowUpTo(controls_.size() - 1);
    return FocusFromEdge(direction);
  }

  // Scrolling goes on over lines that take no focus, so that they can be read.
  down ? ShowUpTo(next) : ShowFrom(next);
  if (!FocusFrameControl(next) && selected_ && (*selected_ < first_visible_ || *selected_ > last_visible_)) {
    DropSelection();
  }
}

bool FRAME::FramePageUp() {
  const size_t before = first_visible_;
  if (first_visible_ > 0) ShowUpTo(first_visible_ - 1);
  FocusFromEdge(kForward);
  return first_visible_ < before;
}

bool FRAME::FramePageDown() {
  const size_t before = last_visible_;
  if (last_visible_ + 1 < controls_.size()) ShowFrom(last_visible_ + 1);
  FocusFromEdge(kBackward);
  return last_visible_ > before;
}

EFI_STATUS FRAME::Navigate(KeyAction action) {
  if (controls_.empty()) return EFI_UNSUPPORTED;
  switch (action) {
    case KeyAction::kUp:
    case KeyAction::kDown:
      MoveFrameSelection(action == KeyAction::kDown ? kForward : kBackward);
      return EFI_SUCCESS;
    case KeyAction::kPageUp:
    case KeyAction::kHome:
      while (FramePageUp() && action == KeyAction::kHome) continue;
      return EFI_SUCCESS;
    case KeyAction::kPageDown:
    case KeyAction::kEnd:
      while (FramePageDown() && action == KeyAction::kEnd) continue;
      return EFI_SUCCESS;
    default:
      return EFI_UNSUPPORTED;
  }
}

EFI_STATUS FRAME::HandleAction(ACTION_INPUT& input) {
  if (!layout_.visible || controls_.empty()) return EFI_UNSUPPORTED;
  if (input.timer()) {
    bool handled = false;
    for (const auto& control : controls_) handled |= control->HandleAction(input) == EFI_SUCCESS;
    return handled ? EFI_SUCCESS : EFI_UNSUPPORTED;
  }
  CONTROL* control = type() == FrameType::kPageArea ? selected_control() : controls_.front().get();
  return control && input.key() ? control->HandleAction(input) : EFI_UNSUPPORTED;
}

EFI_STATUS FRAME::Draw() {
  if (!layout_.visible || controls_.empty()) return EFI_UNSUPPORTED;
  if (CONTROL* control = selected_control(); control && control->editing()) return control->Draw();

  const CellRect& area = layout_.area;
  for (int row = area.row; row <= area.bottom(); ++row) {
    if (row == area.bottom() && area.height > 1) break;
    DrawText(area.column, row, std::u16string(area.width, u' '), layout_.foreground | layout_.background);
  }
  if (type() == FrameType::kPageArea) {
    DrawPageArea();
  } else {
    controls_.front()->Draw();
  }
  MarkRowsChanged(area.row, area.bottom());
  return EFI_SUCCESS;
}

void FRAME::DrawPageArea() {
  // An edit can show, hide or grey out any control, the selected one too.
  const bool lost = selected_ && selected_control()->Condition() != ConditionResult::kNone;
  if (lost) DropSelection();
  GoTo({selected_ && *selected_ <= last_visible_ ? selected_ : std::nullopt, first_visible_});
  if (lost || (selected_ && *selected_ > last_visible_)) FocusFromEdge(kForward);

  int row = layout_.area.row;
  for (size_t index = first_visible_; index <= last_visible_; ++index) {
    CONTROL& control = *controls_[index];
    if (!control.IsShown()) continue;
    control.SetPosition(control.area().column, row);
    control.Draw();
    row += control.area().height;
  }
  DrawScrollBar();
}

void FRAME::DrawScrollBar() const {
  const int all_rows = CountRows(0, controls_.size());
  if (all_rows < layout_.area.height) return;

  // The arrows take the first and the last of the rows in use.
  const int track = layout_.area.height - 3;
  const int thumb = std::max(track * CountRows(first_visible_, last_visible_ + 1) / all_rows, 1);
  const bool at_end = last_visible_ + 1 == controls_.size();
  const int thumb_start = at_end ? track - thumb : track * CountRows(0, first_visible_) / all_rows;

  std::u16string bar(track, kLightShade);
  bar.replace(thumb_start, thumb, thumb, kFullBlock);
  int row = layout_.area.row;
  for (const char16_t mark : kArrowUp + bar + kArrowDown) {
    DrawText(layout_.area.right() + 1, row++, {&mark, 1}, kScrollBarColours);
  }
}

}  // namespace engine
