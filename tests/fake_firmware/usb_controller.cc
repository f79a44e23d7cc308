/*
 * Answers port status queries by searching the current block device handles on each call, so no
 * plug state is stored here that could go stale. The object puts itself on one handle, beside its
 * device path, and removes that handle when destroyed.
 */
#include "tests/fake_firmware/usb_controller.h"

#include "tests/fake_firmware/block_device.h"
#include "tests/fake_firmware/device_paths.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/slot.h"
#include "uefi/handles.h"

namespace fake {

UsbController::UsbController() : EFI_USB2_HC_PROTOCOL{} {
  GetRootHubPortStatus = kMethod<&UsbController::PortStatus>;
  handle_ = Handles::Instance().AddPath(UsbControllerPath());
  Handles::Instance().Add<EFI_USB2_HC_PROTOCOL>(this, handle_);
}

UsbController::~UsbController() { Handles::Instance().RemoveHandle(handle_); }

// Every block device of the fake is a BlockDevice.
EFI_STATUS UsbController::PortStatus(uint8_t port, EFI_USB_PORT_STATUS* status) {
  if (!status) return EFI_INVALID_PARAMETER;
  *status = {};
  const uefi::DevicePath root_port = UsbPath(port);
  for (EFI_HANDLE handle : uefi::HandlesWith<EFI_BLOCK_IO_PROTOCOL>()) {
    const auto* device = static_cast<BlockDevice*>(uefi::Get<EFI_BLOCK_IO_PROTOCOL>(handle));
    // The prefix match also accepts paths that go deeper below the port. A pulled drive no longer
    // counts even while its handle remains, and a port without a drive reports success with a zero
    // status.
    if (uefi::DevicePath::Of(handle).StartsWith(root_port) && !device->pulled())
      status->PortStatus |= USB_PORT_STAT_CONNECTION;
  }
  return EFI_SUCCESS;
}

}  // namespace fake
