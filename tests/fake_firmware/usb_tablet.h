// QEMU's USB tablet as the stock USB bus shows it: descriptors, and reports through an interrupt transfer
// that the bus's timer calls back at TPL_CALLBACK.
#pragma once

#include "uefi/device_path.h"
#include "uefi/protocols/usb_io.h"

namespace fake {

class UsbTablet : public EFI_USB_IO_PROTOCOL {
 public:
  // Plugged into a root port: its USB I/O comes on a new handle.
  explicit UsbTablet(uint8_t port = 3);
  UsbTablet(const UsbTablet&) = delete;
  ~UsbTablet();

  // As the stock bus does when the tablet is pulled: its handle goes, and the transfer is called no more.
  // Nobody is told.
  void Unplug();
  // A report in the tablet's own range, 0 to 0x7fff on each axis, with the buttons held (bit 0 the left one).
  void Report(uint16_t x, uint16_t y, uint8_t buttons = 0);

  EFI_HANDLE handle() const { return handle_; }
  bool transferring() const { return callback_ != nullptr; }

 private:
  EFI_STATUS Transfer(uint8_t endpoint, BOOLEAN start, size_t interval_ms, size_t size,
                      EFI_ASYNC_USB_TRANSFER_CALLBACK callback, void* context);
  EFI_STATUS DeviceDescriptor(EFI_USB_DEVICE_DESCRIPTOR* descriptor);
  EFI_STATUS InterfaceDescriptor(EFI_USB_INTERFACE_DESCRIPTOR* descriptor);
  EFI_STATUS EndpointDescriptor(uint8_t index, EFI_USB_ENDPOINT_DESCRIPTOR* descriptor);

  EFI_HANDLE handle_ = nullptr;
  EFI_ASYNC_USB_TRANSFER_CALLBACK callback_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace fake
