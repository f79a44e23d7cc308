// The door between the engine and the graphical setup.
#pragma once

#include "uefi/base.h"
#include "uefi/platform/setup_services.h"

namespace engine {

// Fills the version numbers into the title line and the version line, in every language.
void UpdateVersionString();

// The one writer of the request to enter setup, which hot keys, boot flows and pages make.
void SetEnterSetupRequested(bool requested);
// The one writer of whether setup is running, so that SendForm refuses.
void SetInSetup(bool in_setup);

// Runs the graphical session and returns its status.
EFI_STATUS EnterSetup();

// Reports setup entry. The first time, also announces it and runs HOOK_BEFORE_SETUP.
void SignalSetupEntry();

// Publishes SETUP_SERVICES_PROTOCOL on the image handle.
void InstallSetupServices();
// A table of those services, for the engine's instance to hold.
SETUP_SERVICES_PROTOCOL SetupServicesProtocol();

// Closes the forms and frees the model and the cache; a later session builds them again.
// Returns `status`, for a caller that is failing.
EFI_STATUS ExitSetupEngine(EFI_STATUS status = EFI_SUCCESS);

}  // namespace engine
