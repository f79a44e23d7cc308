// A management engine that offers its own setup (MEBX), as a chipset's driver publishes it: a host interface
// in the normal mode, settings that name a firmware with MEBX, and a policy whose configuration block takes
// the request. It must start before the setup driver. When the request comes it plays MEBX for a moment and
// then signals that the user has left it, and says a moment later which mode the console is in.
#include "uefi/platform/management_engine.h"

#include <cstring>

#include "board/launcher/debug_console.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/protocols/console_control.h"
#include "uefi/variables.h"

namespace {

using board::Log;

constexpr uint64_t kPollPeriod = uefi::Milliseconds(100);
constexpr uint64_t kTimeInMebx = uefi::Seconds(1);
constexpr uint64_t kTimeToRestore = uefi::Milliseconds(500);
constexpr size_t kSettingsSize = kMeFirmwareKind + 1;

// Another block comes first, so that the setup driver has to search for its own.
struct Policy {
  ME_POLICY_PROTOCOL head = {.total_size = sizeof(Policy), .block_count = 2};
  ME_CONFIG_BLOCK other = {{.length = sizeof(ME_CONFIG_BLOCK)}};
  ME_CONFIG_BLOCK config = {{.length = sizeof(ME_CONFIG_BLOCK), .name = ME_CONFIG_BLOCK::kName}};
};

class ManagementEngine {
 public:
  ManagementEngine() {
    ByteVector settings(kSettingsSize);
    settings[kMeFirmwareKind] = kMeFirmwareWithMebx;
    uefi::WriteVariable(u"MeSetup", kMeSetupGuid, EFI_VARIABLE_BOOTSERVICE_ACCESS, settings);
    uefi::InstallOnNewHandle(&host_);
    uefi::InstallOnNewHandle(&policy_.head);
    watch_.StartPeriodic(kPollPeriod);
  }

 private:
  void Watch() {
    if (!(policy_.config.flags & ME_CONFIG_BLOCK::kMebxRequested)) return;
    watch_.Cancel();
    Log(u"me: MEBX requested");
    in_mebx_.StartOnce(kTimeInMebx);
  }

  void Leave() {
    Log(u"me: leaving MEBX");
    uefi::SignalEventGroup(MEBX_EXIT_GROUP);
    Log(u"me: left MEBX");
    after_mebx_.StartOnce(kTimeToRestore);
  }

  static void LogConsoleMode() {
    auto* control = uefi::Locate<EFI_CONSOLE_CONTROL_PROTOCOL>();
    auto mode = EfiConsoleControlScreenText;
    if (control) control->GetMode(control, &mode, nullptr, nullptr);
    Log(mode == EfiConsoleControlScreenGraphics ? u"me: the console shows graphics"
                                                : u"me: the console shows text");
  }

  ME_HOST_INTERFACE_PROTOCOL host_ = {.GetOperatingMode = [](uint32_t* mode) EFIAPI {
    *mode = ME_HOST_INTERFACE_PROTOCOL::kNormalMode;
    return EFI_SUCCESS;
  }};
  Policy policy_;
  uefi::Event watch_ = uefi::Event::Timer([this] { Watch(); });
  uefi::Event in_mebx_ = uefi::Event::Timer([this] { Leave(); });
  uefi::Event after_mebx_ = uefi::Event::Timer(LogConsoleMode);
};

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  // A driver that returns success stays resident, and so must its interfaces.
  static ManagementEngine engine;
  return EFI_SUCCESS;
}
