// Temporary stand-ins for what the engine needs of its neighbours and of the layers above.
#include "engine/upcalls.h"
#include "post/manager/post_manager.h"

namespace post {

[[gnu::weak]] EFI_STATUS RegisterConsoleNotifications() { return EFI_SUCCESS; }
[[gnu::weak]] void WithdrawPostServices() {}

}  // namespace post

namespace engine {

[[gnu::weak]] void EnsurePostConsole() {}
[[gnu::weak]] void StopPostHotKeyTimer() {}
[[gnu::weak]] void InvalidateBgrt() {}
[[gnu::weak]] void DrawPostScreen() {}
[[gnu::weak]] EFI_STATUS LaunchOcProfile(OC_PROFILE_PROVIDER) { return EFI_UNSUPPORTED; }

}  // namespace engine
