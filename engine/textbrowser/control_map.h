// Which control shows which kind of record in the text-mode browser, and what its reports lead to.
#pragma once

#include <memory>

#include "engine/textscreen/control.h"

namespace engine {

class APPLICATION;

// The control, not yet initialised, with its callback set. Null for a type that is not shown.
std::unique_ptr<CONTROL> MakeControl(APPLICATION& application, ControlType type);

}  // namespace engine
