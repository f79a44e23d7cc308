// Asking a driver to repair a boot device from which no image could be loaded.
#pragma once

#include "uefi/device_path.h"

namespace post {

// Success when the device's driver reports it healthy, after a repair if it wanted one.
EFI_STATUS CheckBootDeviceHealth(const uefi::DevicePath& path);

}  // namespace post
