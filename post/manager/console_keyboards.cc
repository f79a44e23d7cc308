#include "post/manager/console_keyboards.h"

#include <algorithm>

#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/protocols/simple_text_input.h"
#include "uefi/variables.h"

namespace post {
namespace {

// The stock PS/2 driver takes seconds to give up while a key repeats, and starts within a fraction of a
// second once the key is let go; between two tries the keyboard is left alone for a moment.
constexpr uint64_t kPauseBetweenTries = uefi::Milliseconds(250);
// A driver that is still at it after this long has met a keyboard; one that is not has found none.
constexpr uint64_t kBusyTry = uefi::Seconds(1);
// A keyboard that has not started by then is held down for good, or broken.
constexpr uint64_t kLongestTrying = uefi::Seconds(30);

}  // namespace

// A path that names a class of devices (any USB keyboard) matches no handle whole, and is left out.
std::vector<EFI_HANDLE> FindKeyboardsWithoutDriver() {
  const auto console_input = uefi::ReadVariable(u"ConIn", EFI_GLOBAL_VARIABLE);
  if (!console_input) return {};
  std::vector<EFI_HANDLE> keyboards;
  for (const uefi::DevicePath& path : uefi::SplitDevicePaths(*console_input)) {
    const auto device = uefi::LocateDevice(EFI_DEVICE_PATH_PROTOCOL::kGuid, path);
    if (!device || !device->remaining.empty()) continue;
    if (uefi::Get<EFI_SIMPLE_TEXT_INPUT_PROTOCOL>(device->handle)) continue;
    if (std::ranges::find(keyboards, device->handle) == keyboards.end()) keyboards.push_back(device->handle);
  }
  return keyboards;
}

KeyboardStarter::KeyboardStarter() : keyboards_(FindKeyboardsWithoutDriver()) {
  if (keyboards_.empty()) return;
  next_try_ = uefi::Event::Timer();
  busy_ = uefi::Event::Timer();
  deadline_ = uefi::Event::Timer();
  deadline_.StartOnce(kLongestTrying);
  next_try_.Signal();
}

bool KeyboardStarter::TryAgain() {
  if (!waiting()) return false;
  if (deadline_.Check()) {
    gave_up_ = true;
    return false;
  }
  if (!next_try_.Check()) return false;

  busy_.Check();
  busy_.StartOnce(kBusyTry);
  const size_t before = keyboards_.size();
  std::erase_if(keyboards_, [](EFI_HANDLE keyboard) {
    gBS->ConnectController(keyboard, nullptr, nullptr, true);
    return uefi::Get<EFI_SIMPLE_TEXT_INPUT_PROTOCOL>(keyboard) != nullptr;
  });
  if (!keyboards_.empty() && !busy_.Check()) gave_up_ = true;
  busy_.Cancel();
  next_try_.StartOnce(kPauseBetweenTries);
  return keyboards_.size() < before;
}

}  // namespace post
