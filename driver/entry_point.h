// Where the DXE core enters the driver.
#pragma once

#include "uefi/system_table.h"

// On success the driver stays resident, and all else happens in protocol calls and notify functions.
// A failure leaves nothing behind, since the image is then unloaded.
extern "C" EFI_STATUS EFIAPI DriverEntryPoint(EFI_HANDLE image, EFI_SYSTEM_TABLE* system_table);
