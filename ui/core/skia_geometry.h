// Our geometry in Skia's terms, for the code that paints.
#pragma once

#include "SkRect.h"
#include "ui/core/geometry.h"

namespace ui {

inline SkRect ToSkRect(const Rect& rect) {
  return SkRect::Make(SkIRect::MakeXYWH(rect.x, rect.y, rect.width, rect.height));
}

}  // namespace ui
