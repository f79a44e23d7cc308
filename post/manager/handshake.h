// The road from the POST screen to setup and to the operating system.
#pragma once

#include "uefi/base.h"

namespace post {

// Waits for the hot keys, enters setup when asked to, and boots. It returns only from a fast boot, for which
// the core then connects every device and calls again, and when it was called from within setup.
EFI_STATUS EFIAPI BootFlowHandshake();

// The one writer of whether the boot flow refuses booting, so that setup launches nothing either.
void SetStayInSetup(bool stay);

}  // namespace post
