// The chipset's USB controller, which a test declares to have one: of its root ports it tells which have a
// drive plugged in. Like the stock xHCI driver, it knows of a pull at once, before the bus takes the handle.
#pragma once

#include "uefi/protocols/usb2_hc.h"

namespace fake {

class UsbController : public EFI_USB2_HC_PROTOCOL {
 public:
  // On the path of the drives' `UsbPath`.
  UsbController();
  UsbController(const UsbController&) = delete;
  ~UsbController();

 private:
  EFI_STATUS PortStatus(uint8_t port, EFI_USB_PORT_STATUS* status);

  EFI_HANDLE handle_;
};

}  // namespace fake
