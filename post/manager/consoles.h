// The arrival of the consoles, which brings up the POST screen, the passwords and the hot keys.
#pragma once

#include "uefi/base.h"

namespace post {

// The driver starts before the consoles exist, so it watches for them.
EFI_STATUS RegisterConsoleNotifications();
void CloseConsoleNotifications();

// Brings the POST screen's graphics output up to date.
void FindGraphicsOutput();

}  // namespace post
