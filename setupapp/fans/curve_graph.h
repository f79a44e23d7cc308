// What the two pages that draw a fan's curve share.
#pragma once

#include "setupapp/nodes/node.h"
#include "uefi/platform/fan_profile.h"

namespace setupapp {

// The record with its curves in the pixels of a plot that spans 100 degrees and 100 percent.
FAN_PROFILE_RECORD ScaledToPlot(FAN_PROFILE_RECORD record, ui::Size plot);

// The temperatures below the plot and the duties to its right, each axis in so many equal steps.
std::vector<Node> AxisLabels(const ui::Rect& plot, int steps, int font_size);

}  // namespace setupapp
