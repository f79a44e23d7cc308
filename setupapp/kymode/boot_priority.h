// KY Mode's boot priority list, whose entries are dragged into order.
#pragma once

#include "setupapp/nodes/node.h"

namespace setupapp {

Node BuildBootPriorityPanel();
// It then takes the place of the panel above it too.
bool IsBootListExpanded();

// Fills the list from the cached BootOrder, and forgets an order that has not been written.
void BuildBootPriorityList();
// Puts an order that was changed on the page into the cache, once.
void WriteBootOrder();

// For those without a mouse: '+' moves the focused entry up, and '-' down.
void MoveBootEntryByKey(ui::Notification& key);

}  // namespace setupapp
