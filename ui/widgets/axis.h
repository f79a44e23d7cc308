// Geometry along one axis, so that vertical and horizontal lists share their code.
#pragma once

#include "ui/core/screen.h"
#include "ui/core/view.h"

namespace ui {

enum class Axis { kVertical, kHorizontal };

constexpr Axis Across(Axis axis) { return axis == Axis::kVertical ? Axis::kHorizontal : Axis::kVertical; }

constexpr int Along(Axis axis, Point point) { return axis == Axis::kVertical ? point.y : point.x; }
constexpr int Along(Axis axis, Size size) { return axis == Axis::kVertical ? size.height : size.width; }
constexpr int StartAlong(Axis axis, const Rect& rect) { return Along(axis, rect.origin()); }
constexpr int EndAlong(Axis axis, const Rect& rect) {
  return StartAlong(axis, rect) + Along(axis, rect.size());
}
constexpr Point OffsetAlong(Axis axis, int distance) {
  return axis == Axis::kVertical ? Point{0, distance} : Point{distance, 0};
}

inline int ScaleAlong(Axis axis, int length) {
  return axis == Axis::kVertical ? ScaleY(length) : ScaleX(length);
}

// A view's rectangle in its parent.
inline Rect FrameOf(const CView& view) { return Rect::At(view.GetPosition(), view.GetSize()); }

// Unlike the view's setters, these two tell nobody when nothing changes.
inline void MoveAlong(Axis axis, CView& view, int position) {
  if (Along(axis, view.GetPosition()) == position) return;
  axis == Axis::kVertical ? view.SetY(position) : view.SetX(position);
}
inline void ResizeAlong(Axis axis, CView& view, int length) {
  if (Along(axis, view.GetSize()) == length) return;
  axis == Axis::kVertical ? view.SetHeight(length) : view.SetWidth(length);
}
inline bool IsAutomaticAlong(Axis axis, const CView& view) {
  return axis == Axis::kVertical ? view.GetAutoHeight() : view.GetAutoWidth();
}

}  // namespace ui
