// The two pages behind the start screen's tiles.
#pragma once

namespace setupapp {

// A button for each boot entry, which boots it at once.
void ShowBootMenuPage();
// The options of BootOrder, to be dragged into another order.
void ShowBootOrderPage();

}  // namespace setupapp
