// KY Mode's upper two panels: the board, its processor and sensors; its memory and disks.
#pragma once

#include "setupapp/nodes/node.h"

namespace setupapp {

Node BuildInformationPanel();
// Reads the next sensor. After the last, the processor's temperature joins its history.
void RefreshKySensorRows();

Node BuildMemoryAndDisksPanel();
// Asks the board for its memory profiles again.
void RefreshXmpSelector(bool after_defaults);

}  // namespace setupapp
