/*
 * Turns a fan curve into a connected line on the canvas. FanPlot::Draw shifts the curve's points
 * by the offset, adds a lead-in on the left and a level run to the right, and passes the result to
 * DrawPolyline, which can also be called alone.
 */
#include "ui/widgets/fan_plot.h"

#include <vector>

#include "SkCanvas.h"

namespace ui {

void DrawPolyline(SkCanvas& canvas, std::span<const Point> points, Colour colour, int width) {
  std::vector<SkPoint> corners;
  for (const Point point : points) corners.push_back(SkPoint::Make(point.x, point.y));
  SkPaint paint;
  paint.setColor(colour);
  paint.setAntiAlias(true);
  // Polygon mode strokes each segment separately; round caps fill the notches where two meet.
  paint.setStrokeCap(SkPaint::kRound_Cap);
  paint.setStrokeWidth(width);
  canvas.drawPoints(SkCanvas::kPolygon_PointMode, corners.size(), corners.data(), paint);
}

void FanPlot::ReadOffset(const PropertyList& properties) {
  properties.Read(WIDGET_PROP_GRAPH_OFFSET_X, offset.x);
  properties.Read(WIDGET_PROP_GRAPH_OFFSET_Y, offset.y);
}

void FanPlot::Draw(SkCanvas& canvas, Size size, const FAN_CURVE& curve, Colour colour,
                   bool start_at_zero) const {
  const auto point = [&](size_t i) { return Point{curve.temperatures[i], curve.duties[i]} + offset; };
  const int bottom = size.height - offset.y;
  // With no offset, a height of 50 and a first point at (20, 40), the line starts at (0, 50) and
  // goes on through (20, 50) with `start_at_zero`, else through (0, 40).
  std::vector<Point> line = {{offset.x, bottom},
                             start_at_zero ? Point{point(0).x, bottom} : Point{offset.x, point(0).y}};
  for (size_t i = 0; i < FAN_CURVE::kPoints; ++i) line.push_back(point(i));
  line.push_back({size.width - offset.x, line.back().y});
  DrawPolyline(canvas, line, colour, line_width);
}

FAN_CURVE WithoutFirstPoint(FAN_CURVE curve) {
  // Doubling the second point keeps the array full, and the extra segment has no length.
  curve.temperatures[0] = curve.temperatures[1];
  curve.duties[0] = curve.duties[1];
  return curve;
}

}  // namespace ui
