#include "ui/containers/drag_layouts.h"

#include <algorithm>

#include "ui/core/focus_chain.h"
#include "ui/widgets/widget_base.h"

namespace ui {
namespace {

bool IsBeingDragged(const CView& view) {
  const CWidgetBase* widget = WidgetOf(&view);
  return widget && widget->IsBeingDragged();
}

}  // namespace

void DragLayout::OnChildAdded(CView& view, CView& child) {
  child.SetPointerEnabled(true);
  child.SetExcludedFromAutoSize(true);
  if (CWidgetBase* widget = WidgetOf(&child)) widget->SetGrip(CWidgetRoot::Grip::kDrag);
  child.AddChangeCallback(kChangeX | kChangeY, [this, &view, &child] {
    if (IsBeingDragged(child)) Follow(view, child);
    view.RunLayout();
  });
  OnChildChanged(view);
}

void DragLayout::Arrange(CView& view) {
  const std::vector<Point> slots = Slots(view);
  for (size_t i = 0; i < slots.size(); ++i) {
    CView& child = *items_[i];
    if (child.IsVisible() && !IsBeingDragged(child)) Place(child, slots[i]);
    if (CWidgetBase* widget = WidgetOf(&child)) Confine(view, child, widget->GetDragTracker().settings);
  }
}

void DragLayout::Follow(CView& view, CView& dragged) {
  for (const int direction : {1, -1}) {
    while (PassNeighbour(view, dragged, direction)) continue;
  }
}

// Changes places with the next visible item that way (1 or -1), if the leading edge has reached its middle.
bool DragLayout::PassNeighbour(const CView& view, const CView& dragged, int direction) {
  const ptrdiff_t count = items_.size();
  const ptrdiff_t own = std::ranges::find(items_, &dragged, &WeakView::get) - items_.begin();
  ptrdiff_t other = own + direction;
  while (other >= 0 && other < count && !items_[other]->IsVisible()) other += direction;
  if (own == count || other < 0 || other >= count || !dragged.IsVisible()) return false;

  const std::vector<Point> slots = Slots(view);
  const bool in_another_row = (Along(axis_, slots[other]) - Along(axis_, slots[own])) * direction <= 0;
  const int middle = Along(axis_, Rect::At(slots[other], items_[other]->GetSize()).centre());
  const Rect frame = FrameOf(dragged);
  // Only one of the two tests includes the middle itself, so that a move is never undone at once.
  const bool passed = direction > 0 ? EndAlong(axis_, frame) > middle : StartAlong(axis_, frame) <= middle;
  if (in_another_row || !passed) return false;

  std::swap(items_[own], items_[other]);
  return true;
}

void DragLayout::Settle(CView& view) {
  // The last move and the release may have come in one pass.
  if (CView* raised = view.GetLastChild()) Follow(view, *raised);
  RelinkChildren(view);

  std::vector<CView*> order;
  for (CView* child : items_) {
    if (child->IsFocusable()) order.push_back(child);
  }
  GetFocusChain().Reorder(order);
}

std::vector<Point> CTileFlowLayout::Slots(const CView& view) {
  std::vector<Point> slots;
  Point at = margin;
  int row_height = 0;
  for (const CView* tile : items_) {
    const bool visible = tile->IsVisible();
    if (visible && at.x + tile->GetWidth() + spacing.x > view.GetWidth()) {
      at = {margin.x, at.y + std::exchange(row_height, 0) + spacing.y};
    }
    slots.push_back(at);
    if (!visible) continue;
    row_height = std::max(row_height, tile->GetHeight());
    at.x += tile->GetWidth() + spacing.x;
  }
  return slots;
}

void CTileFlowLayout::Confine(const CView& view, const CView& child, TrackerSettings& drag) const {
  drag.x = {margin.x, view.GetWidth() - child.GetWidth() - margin.x};
  drag.y = {margin.y, view.GetHeight() - child.GetHeight() - margin.y};
}

std::vector<Point> CScrollContentLayout::Slots(const CView&) {
  const Axis across = Across(axis_);
  std::vector<Point> slots;
  int position = start_offset;
  for (const CView* row : items_) {
    slots.push_back(OffsetAlong(axis_, position) + OffsetAlong(across, Along(across, row->GetPosition())));
    if (row->IsVisible()) position += Along(axis_, row->GetSize()) + spacing;
  }
  extent_ = position > start_offset ? position - spacing + start_offset : 0;
  return slots;
}

void CScrollContentLayout::Confine(const CView&, const CView& child, TrackerSettings& drag) const {
  drag.axes = axis_ == Axis::kVertical ? Axes::kVertical : Axes::kHorizontal;
  drag.x = drag.y = {start_offset, extent_ - start_offset - Along(axis_, child.GetSize())};
}

}  // namespace ui
