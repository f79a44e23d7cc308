// The start screen: five tiles, in an order that the user can change.
#pragma once

#include "engine/variables/save_batch.h"

namespace setupapp {

// Makes it the current page.
void EnterStartScreen();
// Stores the order of the tiles.
void SaveTileLayout();
// The same as a write of a save.
void QueueTileLayout(engine::SaveBatch& batch);

}  // namespace setupapp
