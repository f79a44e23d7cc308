// The part of every widget that knows nothing of values and states: its frame, the label view that holds
// its content, and dragging.
#pragma once

#include <vector>

#include "ui/core/trackers.h"
#include "ui/core/view.h"
#include "ui/theme.h"
#include "ui/widgets/axis.h"

namespace ui {

class CWidgetRoot : public CUiObject {
 public:
  // What a press on the widget starts.
  enum class Grip { kNone, kDrag, kResize, kFling };

  explicit CWidgetRoot(CView& parent);

  // The child of the own view that holds, and clips, everything but the frame.
  CView& GetLabelView() const { return label_view_; }

  void SetGrip(Grip grip) { grip_ = grip; }
  CDragTracker& GetDragTracker() { return drag_tracker_; }
  // From the press on a widget with Grip::kDrag until the release.
  bool IsBeingDragged() const { return being_dragged_; }

  // The frame: shadow, outline (the view's border flag) and interior (its fill flag).
  void Paint(CLayer& layer) override;
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;
  // The label view, and the views stretched over it, follow the own view.
  void OnWidthChanged() override { FitAlong(Axis::kHorizontal); }
  void OnHeightChanged() override { FitAlong(Axis::kVertical); }

 protected:
  enum class Fit { kAlways, kUnlessAutomatic };

  // From now on `view`, a part of this widget, takes the label view's size.
  void StretchOverLabelView(CView& view, Fit fit = Fit::kAlways) { stretched_.push_back({&view, fit}); }

  // Outline, interior and shadow.
  void ShowFrame(bool shown);
  // A colour of 0 leaves the one that is shown.
  void SetFrameColours(Colour outline, Colour interior);

  // Between the frame and the edges of the view; the shadow falls into it.
  static constexpr int kFrameInset = 3;

  Point label_inset_;  // by which the label view is smaller than the own view, on each side
  int corner_radius_ = 0;

 private:
  struct StretchedView {
    CView* view;
    Fit fit;
  };

  void FitAlong(Axis axis);

  CView& label_view_;
  std::vector<StretchedView> stretched_;
  Colour outline_colour_ = kTransparent;
  Colour interior_colour_ = kTransparent;
  Grip grip_ = Grip::kNone;
  bool being_dragged_ = false;
  CDragTracker drag_tracker_;
  CResizeTracker resize_tracker_;
  CFlingScroller fling_scroller_;
};

}  // namespace ui
