/*
 * Acts as a USB device with one interrupt endpoint, whose reports are sent by the test rather than
 * by a timer. A client reads the descriptors, starts a transfer, and from then on each Report
 * calls its callback directly. The stored callback doubles as the sign that a transfer is running,
 * and the handle as the sign that the tablet is plugged in.
 */
#include "tests/fake_firmware/usb_tablet.h"

#include <array>

#include "tests/fake_firmware/device_paths.h"
#include "tests/fake_firmware/events.h"
#include "tests/fake_firmware/failure.h"
#include "tests/fake_firmware/handles.h"
#include "tests/fake_firmware/slot.h"

namespace fake {
namespace {

constexpr uint16_t kVendor = 0x0627;
constexpr uint16_t kProduct = 0x0001;
constexpr uint8_t kHumanInterfaceClass = 3;
constexpr uint8_t kInterruptIn = 0x81;
constexpr uint16_t kReportSize = 6;

}  // namespace

UsbTablet::UsbTablet(uint8_t port) {
  UsbAsyncInterruptTransfer = kMethod<&UsbTablet::Transfer>;
  UsbGetDeviceDescriptor = kMethod<&UsbTablet::DeviceDescriptor>;
  UsbGetInterfaceDescriptor = kMethod<&UsbTablet::InterfaceDescriptor>;
  UsbGetEndpointDescriptor = kMethod<&UsbTablet::EndpointDescriptor>;
  handle_ = Handles::Instance().AddPath(UsbPath(port));
  Handles::Instance().Add<EFI_USB_IO_PROTOCOL>(this, handle_);
}

UsbTablet::~UsbTablet() { Unplug(); }

void UsbTablet::Unplug() {
  // The destructor also comes here, so a second call after an explicit Unplug must do nothing.
  if (!handle_) return;
  Handles::Instance().RemoveHandle(handle_);
  handle_ = nullptr;
  callback_ = nullptr;
}

void UsbTablet::Report(uint16_t x, uint16_t y, uint8_t buttons) {
  // Without a running transfer the report is dropped, not queued.
  if (!callback_) return;
  // Each axis goes low byte first: an x of 0x1234 becomes 0x34, 0x12.
  const std::array<uint8_t, kReportSize> report = {buttons,
                                                   static_cast<uint8_t>(x),
                                                   static_cast<uint8_t>(x >> 8),
                                                   static_cast<uint8_t>(y),
                                                   static_cast<uint8_t>(y >> 8),
                                                   0};
  const RaisedPriority bus_timer(TPL_CALLBACK);
  // The bytes live on this stack frame, so the callback has to copy whatever it wants to keep.
  callback_(const_cast<uint8_t*>(report.data()), report.size(), context_, 0);
}

EFI_STATUS UsbTablet::Transfer(uint8_t endpoint, BOOLEAN start, size_t interval_ms, size_t size,
                               EFI_ASYNC_USB_TRANSFER_CALLBACK callback, void* context) {
  if (!handle_) Fail("a USB transfer through a tablet that was unplugged");
  if (endpoint != kInterruptIn) return EFI_INVALID_PARAMETER;
  // Handled before the checks below, so a stop needs no callback, interval or size, and succeeds
  // even when nothing is running.
  if (!start) {
    callback_ = nullptr;
    return EFI_SUCCESS;
  }
  // One transfer at a time: a second start is refused until the first is stopped. The interval
  // must be nonzero but is not kept, because Report sets the pace.
  if (callback_ || !callback || interval_ms == 0 || size < kReportSize) return EFI_INVALID_PARAMETER;
  callback_ = callback;
  context_ = context;
  return EFI_SUCCESS;
}

EFI_STATUS UsbTablet::DeviceDescriptor(EFI_USB_DEVICE_DESCRIPTOR* descriptor) {
  *descriptor = {.Length = sizeof(*descriptor),
                 .DescriptorType = 1,
                 .IdVendor = kVendor,
                 .IdProduct = kProduct,
                 .NumConfigurations = 1};
  return EFI_SUCCESS;
}

EFI_STATUS UsbTablet::InterfaceDescriptor(EFI_USB_INTERFACE_DESCRIPTOR* descriptor) {
  *descriptor = {.Length = sizeof(*descriptor),
                 .DescriptorType = 4,
                 .NumEndpoints = 1,
                 .InterfaceClass = kHumanInterfaceClass};
  return EFI_SUCCESS;
}

EFI_STATUS UsbTablet::EndpointDescriptor(uint8_t index, EFI_USB_ENDPOINT_DESCRIPTOR* descriptor) {
  // The interface announces a single endpoint, so index 0 is the only one that exists.
  if (index != 0) return EFI_NOT_FOUND;
  *descriptor = {.Length = sizeof(*descriptor),
                 .DescriptorType = 5,
                 .EndpointAddress = kInterruptIn,
                 .Attributes = 3,
                 .MaxPacketSize = 8,
                 .Interval = 10};
  return EFI_SUCCESS;
}

}  // namespace fake
