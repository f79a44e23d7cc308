#include "ui/containers/scroll_view.h"

#include <algorithm>

#include "ui/widgets/widget_base.h"

namespace ui {
namespace {

constexpr int kIndicatorWidth = 3;
constexpr int kIndicatorFromRight = 10;
constexpr int kIndicatorMinimumLength = 10;

}  // namespace

CScrollView::CScrollView(CView& parent, Axes axes)
    : CUiObject(parent),
      indicator_(GetView().AddChild()),
      content_(GetView().AddChild()),
      scroller_(GetView(), axes) {
  GetView().SetClipChildren(true);
  GetView().SetPointerEnabled(true);
  content_.SetScrollsInWindow(true);
  indicator_.SetBackgroundColor(kWhite);
  indicator_.SetVisible(false);
  scroller_.settings().target = &content_;
  content_.AddChangeCallback(kChangeWidth | kChangeHeight, [this] { UpdateScrollRange(); });
  content_.AddChangeCallback(kChangeY, [this] { UpdateIndicator(); });
}

void CScrollView::OnPointerDown(const PointerEvent&) {
  pressed_ = true;
  scroller_.OnPointerDown();
}

void CScrollView::OnPointerUp(const PointerEvent& event) {
  // The release of a dragged row bubbles up to here too, without a press before it.
  if (std::exchange(pressed_, false)) scroller_.Fling();
  CUiObject::OnPointerUp(event);
}

void CScrollView::OnEvent(WIDGET_EVENT event) {
  if (KeyOfEvent(event) || event == WIDGET_EVENT_LAYOUT_CHANGED || event == WIDGET_EVENT_SHOW_FOCUSED ||
      event == WIDGET_EVENT_FOCUS_IN || event == WIDGET_EVENT_FOCUS_OUT) {
    GetView().SendEventToListenerAncestor(event);
  }
}

void CScrollView::UpdateScrollRange() {
  const Size before = std::exchange(content_size_, content_.GetSize());
  for (const Axis axis : {Axis::kHorizontal, Axis::kVertical}) {
    Range& range = axis == Axis::kVertical ? scroller_.settings().y : scroller_.settings().x;
    range = {Along(axis, GetView().GetSize()) - Along(axis, content_size_), 0};
    // Content that has shrunk could otherwise be left wholly out of sight.
    if (Along(axis, content_size_) < Along(axis, before)) {
      MoveAlong(axis, content_, range.Clamp(Along(axis, content_.GetPosition())));
    }
  }
  UpdateIndicator();
}

void CScrollView::UpdateIndicator() {
  const int window = GetView().GetHeight();
  const int whole = content_.GetHeight();
  const bool needed = scroller_.settings().axes == Axes::kVertical && window > 0 && whole > window;
  if (needed != indicator_.IsVisible()) indicator_.SetVisible(needed);
  if (!needed) return;

  const int share = window - (whole - window) * window / whole;
  const int length = std::max(share, kIndicatorMinimumLength);
  const int position = std::min(-(window * content_.GetY() / whole), window - length);
  const Rect frame = {GetView().GetWidth() - kIndicatorFromRight, position, kIndicatorWidth, length};
  if (frame != FrameOf(indicator_)) indicator_.SetFrame(frame);
}

}  // namespace ui
