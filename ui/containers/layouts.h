// The layouts that stack or place a view's children.
#pragma once

#include <vector>

#include "ui/core/child_layout.h"
#include "ui/widgets/axis.h"

namespace ui {

inline Point ScaleToScreen(Point point) { return {ScaleX(point.x), ScaleY(point.y)}; }

// Arranges the children in the order in which they came, so that one that is raised keeps its place.
class OrderedLayout : public CChildLayout {
 public:
  void OnChildChanged(CView& view) final;
  void RelinkChildren(CView& view) final;

  const std::vector<WeakView>& GetItems() const { return items_; }

 protected:
  virtual void Arrange(CView& view) = 0;

  static void Place(CView& child, Point position);

  std::vector<WeakView> items_;

 private:
  void UpdateItems(const CView& view);
};

// Stacks the visible children along an axis, but for those excluded from auto size.
class CVerticalListLayout : public OrderedLayout {
 public:
  explicit CVerticalListLayout(Axis axis = Axis::kVertical) : axis(axis) {}

  Axis axis;
  int start = 0;
  int spacing = 0;

 private:
  void Arrange(CView& view) override;
};

// Puts each child at the first free place, row by row, around those excluded from auto size.
class CPlacementLayout : public OrderedLayout {
 public:
  // Of the children before the first hidden one, with the margin above and below.
  int GetContentHeight() const { return content_height_; }

  Point margin;
  Point gap;
  bool from_bottom_right = false;

 private:
  void Arrange(CView& view) override;
  Point FreePlace(Size size, Size room, const std::vector<Rect>& taken) const;

  int content_height_ = 0;
};

// Stacks a tree node's title and its visible children, indented.
class CTreeNodeLayout : public OrderedLayout {
 public:
  static constexpr int kIndent = 20;

  // With the margin above and below.
  int GetContentHeight() const { return content_height_; }

  Point margin;
  int spacing = 0;

 private:
  void Arrange(CView& view) override;

  int content_height_ = 0;
};

}  // namespace ui
