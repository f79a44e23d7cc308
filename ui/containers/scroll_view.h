// A viewport onto a larger content view, which the pointer can drag and fling.
#pragma once

#include "ui/core/trackers.h"
#include "ui/core/view.h"

namespace ui {

// One that scrolls vertically only shows where it stands with a thin bar.
class CScrollView : public CUiObject {
 public:
  CScrollView(CView& parent, Axes axes);

  CView& GetContent() const { return content_; }

  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  void OnWidthChanged() override { UpdateScrollRange(); }
  void OnHeightChanged() override { UpdateScrollRange(); }
  // Passes on the events about layout, navigation and the focus.
  void OnEvent(WIDGET_EVENT event) override;

 private:
  void UpdateScrollRange();
  void UpdateIndicator();

  CView& indicator_;
  CView& content_;
  CFlingScroller scroller_;
  Size content_size_;  // at the last update of the range
  bool pressed_ = false;
};

}  // namespace ui
