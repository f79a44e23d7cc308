#include "board/pointer/pointer.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "uefi/bytes.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/gui_mouse.h"
#include "uefi/protocols/usb_io.h"

namespace board {
namespace {

// QEMU's keyboard and mouse have the same ids, but follow a boot protocol.
constexpr uint16_t kTabletVendor = 0x0627;
constexpr uint16_t kTabletProduct = 0x0001;
constexpr uint8_t kHumanInterfaceClass = 3;
constexpr uint8_t kNoBootProtocol = 0;

// A report: the buttons, x and y from 0 to kAxisRange - 1, and the wheel's signed steps.
constexpr uint32_t kAxisRange = 0x8000;
constexpr uint8_t kLeftButton = 1;
constexpr uint8_t kRightButton = 2;
constexpr uint8_t kMiddleButton = 4;
constexpr size_t kPollIntervalMilliseconds = 8;

// How long after its last report the pointer still counts as active.
constexpr uint64_t kActivityTime = uefi::Milliseconds(300);
// A tablet that is unplugged and plugged in again comes back on a new handle, and nobody tells us; so while
// the pointer is held, the bus's list is read again this often. That is a list's copy, and no transfer.
constexpr uint64_t kLookAgainInterval = uefi::Seconds(1);

struct Sample {
  uint32_t x = kAxisRange / 2;
  uint32_t y = kAxisRange / 2;
  GUI_MOUSE_BUTTON button = GuiMouseNoButton;
};

GUI_MOUSE_BUTTON ButtonCode(uint8_t buttons) {
  if (buttons & kLeftButton) return GuiMousePrimary;
  if (buttons & kRightButton) return GuiMouseSecondary;
  return buttons & kMiddleButton ? GuiMouseTertiary : GuiMouseNoButton;
}

bool IsTablet(EFI_USB_IO_PROTOCOL& usb) {
  EFI_USB_DEVICE_DESCRIPTOR device;
  EFI_USB_INTERFACE_DESCRIPTOR interface;
  return !EFI_ERROR(usb.UsbGetDeviceDescriptor(&usb, &device)) && device.IdVendor == kTabletVendor &&
         device.IdProduct == kTabletProduct && !EFI_ERROR(usb.UsbGetInterfaceDescriptor(&usb, &interface)) &&
         interface.InterfaceClass == kHumanInterfaceClass && interface.InterfaceProtocol == kNoBootProtocol;
}

// The reports arrive from a timer interrupt, and wait here so that a slow frame loses no click.
class SampleQueue {
 public:
  void Push(const Sample& sample) {
    // Of several moves in a row only the last matters, but the place of a press or release stays.
    const GUI_MOUSE_BUTTON previous = count_ > 1 ? samples_[count_ - 2].button : current_.button;
    const bool move_after_move =
        count_ > 0 && samples_[count_ - 1].button == sample.button && previous == sample.button;
    if (move_after_move || count_ == samples_.size()) --count_;
    samples_[count_++] = sample;
  }

  void Advance() {
    if (count_ == 0) return;
    current_ = samples_.front();
    std::shift_left(samples_.begin(), samples_.begin() + count_--, 1);
  }

  // Forgets what has not been read, and lets go of the buttons.
  void Clear() {
    count_ = 0;
    current_.button = GuiMouseNoButton;
  }

  const Sample& current() const { return current_; }

 private:
  std::array<Sample, 32> samples_;
  size_t count_ = 0;
  Sample current_;
};

class TabletPointer : public GUI_MOUSE_PROTOCOL {
 public:
  TabletPointer()
      : GUI_MOUSE_PROTOCOL{.Poll = uefi::Method<&TabletPointer::TakeSample>,
                           .SetRange = uefi::Method<&TabletPointer::MapTo>,
                           .Resume = uefi::Method<&TabletPointer::SetPaused<false>>,
                           .Pause = uefi::Method<&TabletPointer::SetPaused<true>>,
                           .GetPosition = uefi::Method<&TabletPointer::ReportPosition>,
                           .Acquire = uefi::Method<&TabletPointer::StartTransfers>,
                           .GetButtonCode = uefi::Method<&TabletPointer::ReportButton>,
                           .Release = uefi::Method<&TabletPointer::StopTransfers>,
                           .SetMode = uefi::Method<&TabletPointer::SelectMode>,
                           .IsActive = uefi::Method<&TabletPointer::WasUsedLately>,
                           .EndPass = IgnorePass} {}

 private:
  static EFI_STATUS EFIAPI IgnorePass(const void*) { return EFI_SUCCESS; }

  EFI_STATUS StartTransfers(uint32_t /*speed*/) {
    StopTransfers();
    paused_ = false;
    look_again_timer_.StartPeriodic(kLookAgainInterval);
    return Attach() ? EFI_SUCCESS : EFI_NOT_FOUND;
  }

  bool Attach() {
    for (EFI_HANDLE handle : uefi::HandlesWith<EFI_USB_IO_PROTOCOL>()) {
      auto& usb = *uefi::Get<EFI_USB_IO_PROTOCOL>(handle);
      if (!IsTablet(usb) || EFI_ERROR(usb.UsbGetEndpointDescriptor(&usb, 0, &endpoint_))) continue;
      if (EFI_ERROR(usb.UsbAsyncInterruptTransfer(&usb, endpoint_.EndpointAddress, true,
                                                  kPollIntervalMilliseconds, endpoint_.MaxPacketSize,
                                                  OnTransfer, this))) {
        continue;
      }
      tablet_ = handle;
      usb_ = &usb;
      Present = true;
      return true;
    }
    return false;
  }

  // The handle of an unplugged tablet is gone, and a new one may have its address; so it is looked for in the
  // bus's list, never asked for itself.
  bool IsAttached() const {
    const auto handles = uefi::HandlesWith<EFI_USB_IO_PROTOCOL>();
    return tablet_ && std::ranges::find(handles, tablet_) != handles.end() &&
           uefi::Get<EFI_USB_IO_PROTOCOL>(tablet_) == usb_;
  }

  void Detach() {
    tablet_ = nullptr;
    usb_ = nullptr;
    Present = false;
    queue_.Clear();
  }

  EFI_STATUS StopTransfers() {
    if (IsAttached())
      usb_->UsbAsyncInterruptTransfer(usb_, endpoint_.EndpointAddress, false, 0, 0, nullptr, nullptr);
    look_again_timer_.Cancel();
    look_again_ = false;
    Detach();
    return EFI_SUCCESS;
  }

  // Called from the setup's loop, where looking at the bus is allowed.
  void FollowTheTablet() {
    if (!std::exchange(look_again_, false) || IsAttached()) return;
    Detach();
    Attach();
  }

  static EFI_STATUS EFIAPI OnTransfer(void* data, size_t size, void* self, uint32_t result) {
    if (result == 0 && data)
      static_cast<TabletPointer*>(self)->OnReport({static_cast<const uint8_t*>(data), size});
    return EFI_SUCCESS;
  }

  void OnReport(ByteSpan report) {
    ByteReader in(report);
    Sample sample;
    sample.button = ButtonCode(in.U8());
    sample.x = std::min<uint32_t>(in.U16(), kAxisRange - 1);
    sample.y = std::min<uint32_t>(in.U16(), kAxisRange - 1);
    const auto wheel = static_cast<int8_t>(in.U8());
    if (!in.ok() || paused_) return;

    // Each step is a code of its own between two others, or the reader would see no change.
    queue_.Push(sample);
    for (int step = 0; step < std::abs(wheel); ++step) {
      queue_.Push({sample.x, sample.y, wheel > 0 ? GuiMouseWheelUp : GuiMouseWheelDown});
      queue_.Push(sample);
    }
    active_ = true;
    activity_timer_.StartOnce(kActivityTime);
  }

  EFI_STATUS TakeSample() {
    FollowTheTablet();
    const uefi::RaisedTpl lock(TPL_NOTIFY);
    queue_.Advance();
    return EFI_SUCCESS;
  }

  template <bool kPaused>
  EFI_STATUS SetPaused() {
    const uefi::RaisedTpl lock(TPL_NOTIFY);
    paused_ = kPaused;
    queue_.Clear();
    return EFI_SUCCESS;
  }

  EFI_STATUS SelectMode(GUI_MOUSE_MODE mode) {
    return mode == GuiMouseStopped ? SetPaused<true>() : SetPaused<false>();
  }

  EFI_STATUS MapTo(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    range_ = {left, top, width, height};
    return EFI_SUCCESS;
  }

  EFI_STATUS ReportPosition(uint32_t* x, uint32_t* y, uint32_t* z) {
    *x = range_.left + queue_.current().x * range_.width / kAxisRange;
    *y = range_.top + queue_.current().y * range_.height / kAxisRange;
    *z = 0;
    return EFI_SUCCESS;
  }

  EFI_STATUS ReportButton(GUI_MOUSE_BUTTON* button) {
    *button = queue_.current().button;
    return EFI_SUCCESS;
  }

  BOOLEAN WasUsedLately() { return active_; }

  struct {
    uint32_t left, top, width, height;
  } range_ = {};
  EFI_HANDLE tablet_ = nullptr;
  EFI_USB_IO_PROTOCOL* usb_ = nullptr;
  EFI_USB_ENDPOINT_DESCRIPTOR endpoint_ = {};
  SampleQueue queue_;
  bool paused_ = false;
  bool active_ = false;
  uefi::Event activity_timer_ = uefi::Event::Timer([this] { active_ = false; });
  // Set by the timer, which runs only between Acquire and Release.
  bool look_again_ = false;
  uefi::Event look_again_timer_ = uefi::Event::Timer([this] { look_again_ = true; });
};

}  // namespace

void InstallPointerService() {
  static auto& pointer = *new TabletPointer;
  uefi::InstallOnNewHandle<GUI_MOUSE_PROTOCOL>(&pointer);
}

}  // namespace board
