// References that do something other than open a form: boot, launch the shell, run a command of the setup.
#pragma once

#include <optional>

#include "engine/data/model.h"

namespace setupapp {

// `element` is the control's index when it is one of a list. True when no form is to be opened afterwards;
// otherwise the control may have been given another destination.
bool DoSpecialAction(engine::CONTROL_RECORD& control, std::optional<uint16_t> element);

}  // namespace setupapp
