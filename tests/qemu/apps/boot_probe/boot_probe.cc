// Logs, just before each image starts, which option is booting and the secure drive's state.
#include "board/launcher/debug_console.h"
#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/platform/hdd_security.h"
#include "uefi/variables.h"

namespace {

// Registers a callback for the before-boot protocol that logs one line, made from the BootCurrent
// variable and the drive's security status bits.
void LogBoot() {
  auto* drive = uefi::Locate<HDD_SECURITY_INTERFACE_PROTOCOL>();
  uint16_t status = 0;
  drive->GetSecurityStatus(drive, &status);
  const auto current = uefi::ReadVariableAs<uint16_t>(u"BootCurrent", EFI_GLOBAL_VARIABLE);
  // Without BootCurrent the option reads "a file"; with both status bits set the line ends "drive
  // locked and frozen".
  board::Log(u"probe: booting " + (current ? uefi::ToHex(*current, 4) : u"a file") + u", drive " +
             (status & HDD_SECURITY_LOCKED ? u"locked" : u"unlocked") +
             (status & HDD_SECURITY_FROZEN ? u" and frozen" : u""));
}

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  // Static, because the callback runs after ImageMain has returned.
  static const auto before_boot = uefi::Event::OnProtocol(kBeforeBootGuid, LogBoot);
  return EFI_SUCCESS;
}
