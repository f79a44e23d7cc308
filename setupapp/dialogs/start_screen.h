// The start screen: five tiles, in an order that the user can change.
#pragma once

namespace setupapp {

// Makes it the current page.
void EnterStartScreen();
// Stores the order of the tiles.
void SaveTileLayout();

}  // namespace setupapp
