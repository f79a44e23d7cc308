// Which graphics card sits in which slot, and where it had better be.
#pragma once

#include "setupapp/nodes/node.h"

namespace setupapp {

// A row for each slot, for the menu of the slot form.
std::vector<Node> ShowPcieSlotPage();

}  // namespace setupapp
