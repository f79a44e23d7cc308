// The interfaces through which the firmware core drives POST, and their start-up.
#pragma once

#include "uefi/platform/post_manager.h"

namespace post {

// Writable: the graphical session puts its own boxes into some slots while it runs.
extern POST_MANAGER_PROTOCOL PostManager;
extern LOGO_INVALIDATE_PROTOCOL LogoInvalidate;

// Watches for the consoles; their arrival brings up the POST screen and POST input.
EFI_STATUS RegisterConsoleNotifications();

// For a start that fails: closes the console notifications and removes whatever the POST code's
// members of HOOK_ENGINE_INIT have installed.
void WithdrawPostServices();

}  // namespace post
