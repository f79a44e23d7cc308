// The platform's Form Browser2 protocol.
#pragma once

#include <span>

#include "uefi/base.h"

struct EFI_FORM_BROWSER2_PROTOCOL;

namespace engine {

extern EFI_FORM_BROWSER2_PROTOCOL FormBrowser;

void UninstallOtherFormBrowsers();

// Replaces the browser's current copy of a variable. Works only inside a driver callback.
EFI_STATUS UpdateBrowserData(std::span<const uint8_t> block, const EFI_GUID& guid, const char16_t* name);

}  // namespace engine
