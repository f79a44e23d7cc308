#include "engine/browser/special_controls.h"

#include "engine/core/globals.h"

namespace engine {

void LaunchFromSetup(const std::function<void()>& reset_pending, const std::function<void()>& launch) {
  if (ResetRequired) return reset_pending();
  if (StayInSetup) return;
  launch();
}

}  // namespace engine
