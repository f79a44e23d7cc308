// The firmware update's build settings. driver/settings.cc gives their values.
#pragma once

#include <span>

#include "uefi/protocols/network.h"

namespace update {

// The board's name on the update server, which its index is named after.
extern const char kIndexModelName[];

// The update server; the second is used when "FTMActiveFlag" exists and is not 1.
extern const char UpdateServerHostName[];
extern const char kAlternateUpdateServerHostName[];

// Asked when the link names no name server, or that one does not answer.
extern const EFI_IPv4_ADDRESS kFallbackDnsServer;

// Locks the keyboard between a written update and the reset.
extern const char16_t kConsoleLockPassword[];

// The kinds of GUID-defined section that the platform may be asked to open in an image not yet verified.
extern const std::span<const EFI_GUID> kSectionExtractionGuids;

}  // namespace update
