// Device paths of the kinds that a PC has.
#pragma once

#include "uefi/device_path.h"

namespace fake {

uefi::DevicePath PciPath(uint8_t device, uint8_t function = 0);
uefi::DevicePath UsbControllerPath();
// A device on a root port of that controller.
uefi::DevicePath UsbPath(uint8_t port);
uefi::DevicePath SataPath(uint16_t port);
uefi::DevicePath VendorPath(const EFI_GUID& guid);

// A GPT partition of a disk. Every byte of its unique GUID is `number`.
uefi::DevicePath PartitionPath(uefi::DevicePath disk, uint8_t number = 1);

}  // namespace fake
