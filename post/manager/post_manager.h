// The interfaces through which the firmware core and other drivers take part in POST.
#pragma once

#include "uefi/platform/post_manager.h"

namespace post {

// The one writer of the POST state, which GetPostState publishes.
void SetPostState(POST_STATE state);

// Writes a line of the text POST screen.
EFI_STATUS EFIAPI ShowPostMessage(const char16_t* message);
EFI_STATUS EFIAPI AdvanceProgressBar();

// Gives the POST messages the screen that every console has.
void ResetPostMessageArea();

// Publishes POST_INTERFACE_PROTOCOL.
void InstallPostInterface();

// For a start that fails: closes the console notifications and removes that protocol again.
void WithdrawPostServices();

}  // namespace post
