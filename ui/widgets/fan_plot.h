// The line drawing that the fan graphs share.
#pragma once

#include <span>

#include "uefi/platform/fan_profile.h"
#include "ui/core/geometry.h"
#include "ui/widgets/property.h"

class SkCanvas;

namespace ui {

// A width of 0 gives a hairline.
void DrawPolyline(SkCanvas& canvas, std::span<const Point> points, Colour colour, int width = 0);

// Where in a view of `size` the curves lie.
struct FanPlot {
  void ReadOffset(const PropertyList& properties);

  // The curve rises from the bottom left corner to its first point, and runs level from its last to the
  // right edge. With `start_at_zero` it keeps to the bottom until it is under its first point.
  void Draw(SkCanvas& canvas, Size size, const FAN_CURVE& curve, Colour colour,
            bool start_at_zero = false) const;

  Point offset;
  int line_width = 0;
};

// The manual curve's first point only limits the others, and is not drawn.
FAN_CURVE WithoutFirstPoint(FAN_CURVE curve);

}  // namespace ui
