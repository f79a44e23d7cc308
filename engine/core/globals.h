// The state that the engine, the POST code and the graphical setup share. It lives as long as boot
// services do.
#pragma once

#include "uefi/base.h"
#include "uefi/platform/post_manager.h"

struct EFI_HII_CONFIG_ROUTING_PROTOCOL;
struct EFI_HII_DATABASE_PROTOCOL;
struct EFI_HII_FONT_PROTOCOL;
struct EFI_HII_STRING_PROTOCOL;

namespace engine {

inline EFI_HANDLE ImageHandle = nullptr;

// The hand-off blocks of the earlier boot phases; null when the platform has none.
inline const void* HobList = nullptr;

// The package list with every string of this driver.
inline EFI_HII_HANDLE OwnHiiHandle = nullptr;

// Never null once the driver has started.
inline EFI_HII_FONT_PROTOCOL* HiiFont = nullptr;
inline EFI_HII_DATABASE_PROTOCOL* HiiDatabase = nullptr;
inline EFI_HII_STRING_PROTOCOL* HiiString = nullptr;
inline EFI_HII_CONFIG_ROUTING_PROTOCOL* HiiConfigRouting = nullptr;

// Fills the four pointers above; EFI_NOT_FOUND when a protocol is missing.
EFI_STATUS LocateHiiProtocols();

inline POST_STATE PostState = POST_STATE::kStarting;
inline bool EnterSetupRequested = false;
inline uint32_t CurrentBootFlowId = 0;
// The boot flow refuses booting, so nothing may be launched from setup either.
inline bool StayInSetup = false;

enum class AccessLevel : uint8_t { kNone, kUser, kAdministrator };
inline AccessLevel SystemAccessLevel = AccessLevel::kNone;

// Setup is running, so SendForm must refuse.
inline bool InSetup = false;
// A change takes effect only after a reset, which follows when setup ends.
inline bool ResetRequired = false;
// Something was saved already, so discarding later edits must not call off the reset.
inline bool ValuesSavedInSession = false;

}  // namespace engine
