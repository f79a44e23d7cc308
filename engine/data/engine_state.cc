#include "engine/data/engine_state.h"

#include "engine/ifr/notifications.h"

namespace engine {

EngineState::~EngineState() { StopHiiNotifications(); }

}  // namespace engine
