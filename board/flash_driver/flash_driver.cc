// The driver that the sample board's BIOS images carry.
#include "board/flash/flash_service.h"
#include "board/launcher/debug_console.h"
#include "uefi/system_table.h"

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  board::Log(u"flash driver: started");
  return board::InstallFlashService();
}
