// The processor's, the memory's and the supply's readings, at the right of Advanced Mode.
#pragma once

#include "setupapp/nodes/node.h"

namespace setupapp {

Node BuildMonitorPanel();

}  // namespace setupapp
