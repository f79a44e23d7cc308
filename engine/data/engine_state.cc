#include "engine/data/engine_state.h"

#include "engine/ifr/notifications.h"

namespace engine {

EngineState::~EngineState() {
  StopHiiNotifications();
  current_ = nullptr;
}

}  // namespace engine
