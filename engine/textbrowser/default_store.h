// What a reset button of the text-mode browser does.
#pragma once

#include "engine/data/model.h"

namespace engine {

// Gives the questions on the button's page their values from one default store, and the defaults that their
// forms compute. Returns the status of the last write.
EFI_STATUS ApplyDefaultStore(const CONTROL_RECORD& button, uint16_t default_id);

}  // namespace engine
