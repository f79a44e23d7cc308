// Layouts whose children the user re-orders by dragging.
#pragma once

#include "ui/containers/layouts.h"
#include "ui/core/trackers.h"

namespace ui {

// Each child has a slot. A dragged child follows the pointer, and changes slots with each neighbour whose
// middle it passes, so no two children ever share one.
class DragLayout : public OrderedLayout {
 public:
  void OnChildAdded(CView& view, CView& child) final;

  // After a release: drops the raised child into its slot, and has the children and the focus chain
  // follow the new order.
  void Settle(CView& view);

 protected:
  // Where each of the visible items belongs; anything for the hidden ones.
  virtual std::vector<Point> Slots(const CView& view) = 0;
  // How far `child` may be dragged.
  virtual void Confine(const CView& view, const CView& child, TrackerSettings& drag) const = 0;

  Axis axis_ = Axis::kHorizontal;

 private:
  void Arrange(CView& view) final;
  void Follow(CView& view, CView& dragged);
  bool PassNeighbour(const CView& view, const CView& dragged, int direction);
};

// Tiles from left to right, in rows that wrap. They change places within their row.
class CTileFlowLayout : public DragLayout {
 public:
  Point margin;
  Point spacing;

 private:
  std::vector<Point> Slots(const CView& view) override;
  void Confine(const CView& view, const CView& child, TrackerSettings& drag) const override;
};

// One column or one row.
class CScrollContentLayout : public DragLayout {
 public:
  Axis GetOrientation() const { return axis_; }
  void SetOrientation(Axis axis) { axis_ = axis; }
  // The length of the visible children, with the start offset at both ends.
  int GetExtent() const { return extent_; }

  int start_offset = 0;
  int spacing = 0;

 private:
  std::vector<Point> Slots(const CView& view) override;
  void Confine(const CView& view, const CView& child, TrackerSettings& drag) const override;

  int extent_ = 0;
};

}  // namespace ui
