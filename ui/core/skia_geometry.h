// Our geometry in Skia's terms, for the code that paints.
#pragma once

#include "SkMatrix.h"
#include "SkRect.h"
#include "ui/core/geometry.h"

namespace ui {

inline SkRect ToSkRect(const Rect& rect) {
  return SkRect::Make(SkIRect::MakeXYWH(rect.x, rect.y, rect.width, rect.height));
}

// Clockwise, about the middle of `rect`.
inline SkMatrix RotationWithin(const SkRect& rect, int degrees) {
  SkMatrix rotation;
  rotation.setRotate(SkIntToScalar(degrees), rect.centerX(), rect.centerY());
  return rotation;
}

}  // namespace ui
