// Temporary stand-ins for what the engine needs of its neighbours and of the layers above.
#include "engine/upcalls.h"

namespace engine {

[[gnu::weak]] EFI_STATUS LaunchOcProfile(OC_PROFILE_PROVIDER) { return EFI_UNSUPPORTED; }

}  // namespace engine
