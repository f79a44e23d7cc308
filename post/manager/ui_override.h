// The platform's replacement for the text-mode boxes and password prompts.
#pragma once

#include "uefi/platform/post_interface.h"

namespace post {

// Hands the override the addresses of the POST state. Null when there is none, or when it declines: the
// caller then draws for itself.
POST_UI_OVERRIDE_PROTOCOL* ConnectPostUiOverride();

}  // namespace post
