/*
 * Turns fan curves and their scales into pixels for a plot whose two axes both run from 0 to 100.
 * Curve points come out relative to the plot's top left corner, while the axis labels are placed
 * in the coordinates of the rectangle passed in.
 */
#include "setupapp/fans/curve_graph.h"

#include <cmath>

#include "engine/strings/format.h"
#include "setupapp/fans/fan_profiles.h"
#include "ui/theme.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

constexpr int kFullScale = 100;

// In a plot of 500 by 200, 20 degrees becomes x 100, and duty 51, which is 20 percent, becomes y
// 160, as y counts down from the top.
void ScaleFanCurvePoints(FAN_CURVE& curve, Size plot) {
  const auto part = [](int length, int32_t share) { return static_cast<float>(length) * share / kFullScale; };
  for (int32_t& value : curve.temperatures) value = std::lround(part(plot.width, value));
  for (int32_t& value : curve.duties)
    value = std::lround(plot.height - part(plot.height, PwmToPercent(value)));
}

}  // namespace

FAN_PROFILE_RECORD ScaledToPlot(FAN_PROFILE_RECORD record, Size plot) {
  for (FAN_CURVE& curve : record.curves) ScaleFanCurvePoints(curve, plot);
  return record;
}

std::vector<Node> AxisLabels(const Rect& plot, int steps, int font_size) {
  constexpr int kWidth = 40;
  constexpr int kGapBesidePlot = 26;
  const int height = font_size + 3;
  const PropertyList look = {Sized(kWidth, height), FontSize(font_size), TextColour(kMutedGrey)};

  std::vector<Node> labels;
  for (int step = 0; step <= steps; ++step) {
    // Multiplying before dividing keeps rounding errors from adding up over the steps. `steps`
    // must be at least 1.
    const int value = kFullScale * step / steps;
    const int x = plot.x + plot.width * step / steps;
    const int y = plot.bottom() - plot.height * step / steps;
    labels.push_back(Label(engine::FormatText(u"%d°C", value), look)
                         .Styled({At(x - kWidth / 2, plot.bottom() + font_size / 2 - 4), CentredText()}));
    labels.push_back(Label(engine::FormatText(u"%d%%", value), look)
                         .Styled({At(plot.right() + kGapBesidePlot, y - height / 2)}));
  }
  return labels;
}

}  // namespace setupapp
