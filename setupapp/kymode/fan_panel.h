// KY Mode's fan panel: every fan's speed, and the curve of the processor's.
#pragma once

#include "setupapp/nodes/node.h"

namespace setupapp {

Node BuildFanPanel();
// Reads the next fan. After the last, the icons follow the speeds.
void RefreshKyFanRow();

// These two do nothing until the page has been shown.
void UpdateKyFanIcons(bool animate);
void UpdateKyModeFanCurve();

}  // namespace setupapp
