// What all containers share: their layout values, and keeping track of the focus among their children.
#pragma once

#include "ui/core/focus_chain.h"
#include "ui/widgets/widget_base.h"

namespace ui {

// In pixels of a 1024 x 768 screen. Each container reads those that it has a use for.
struct LayoutValues {
  Stacking stacking = Stacking::kNone;
  int overhang = 0;
  Point margin;
  Point gap;
  int list_start = 0;
  int list_gap = 0;
};

enum class Direction { kBackwards, kForwards };

// The way that an arrow key or Tab moves the focus.
std::optional<Direction> DirectionOf(std::optional<engine::KeyAction> key);

// Gives `view` the focus. False for null.
bool Focus(CView* view);

// The first visible child met when going that way through `parent`.
CView* FirstVisibleChild(const CView& parent, Direction direction = Direction::kForwards);

class CContainerWidget : public CWidgetBase {
 public:
  using CWidgetBase::CWidgetBase;

  void ApplyProperties(const PropertyList& properties) override;

 protected:
  // For WIDGET_EVENT_FOCUS_IN: makes the child that it came from the focus delegate, and passes it on.
  void RememberFocusedChild();
  // The same, and then moves the mark.
  void RememberAndMarkFocusedChild();

  // The nearest focusable view beyond the child that had the focus last.
  CView* FocusableNeighbour(Direction direction) const;
  // The first focusable view met when entering the content that way.
  CView* FirstFocusable(Direction direction);
  // Focuses the neighbour or, past the end, the first from the other end.
  void FocusRound(Direction direction);

  // For the label view. With an automatic height it follows the content, and the own view follows it.
  int InnerHeight(int content_height) const {
    return GetView().GetAutoHeight() ? content_height : GetView().GetHeight() - 2 * label_inset_.y;
  }

  // Puts this widget back in its place after it was raised. False when its parent has no layout.
  bool RelinkSiblings();

  LayoutValues layout_values_;
};

}  // namespace ui
