// A compact text form of a device path.
#pragma once

#include <string>

#include "uefi/device_path.h"

namespace post {

// Such as "PCI(17|0)\ATA(Pri,Ma)\". At most 511 characters.
std::u16string DevicePathToString(const uefi::DevicePath& path);

}  // namespace post
