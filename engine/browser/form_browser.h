// The platform's Form Browser2 protocol.
#pragma once

#include <span>

#include "uefi/base.h"

struct EFI_FORM_BROWSER2_PROTOCOL;

namespace engine {

// The one that the driver installs, which the engine's instance holds.
EFI_FORM_BROWSER2_PROTOCOL& FormBrowser();
// A table of the browser's services, for the instance to hold.
EFI_FORM_BROWSER2_PROTOCOL FormBrowserProtocol();

void UninstallOtherFormBrowsers();

// Replaces the browser's current copy of a variable. Works only inside a driver callback.
EFI_STATUS UpdateBrowserData(std::span<const uint8_t> block, const EFI_GUID& guid, const char16_t* name);

}  // namespace engine
