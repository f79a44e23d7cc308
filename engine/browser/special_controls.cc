#include "engine/browser/special_controls.h"

#include "engine/core/driver_instance.h"

namespace engine {

void LaunchFromSetup(const std::function<void()>& reset_pending, const std::function<void()>& launch) {
  if (State().ResetRequired) return reset_pending();
  if (State().StayInSetup) return;
  launch();
}

}  // namespace engine
