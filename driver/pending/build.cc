#include "uefi/system_table.h"

extern "C" [[gnu::weak]] EFI_STATUS EFIAPI DriverEntryPoint(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  return EFI_UNSUPPORTED;
}
