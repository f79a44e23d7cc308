// The DXE services table of the Platform Initialization standard, as far as the launcher uses it.
#pragma once

#include "uefi/system_table.h"

struct EFI_DXE_SERVICES {
  static constexpr EFI_GUID kGuid = "05AD34BA-6F02-4214-952E-4DA0398E2BB9"_guid;

  EFI_TABLE_HEADER Hdr;
  void* MemoryAndIoSpaceServices[13];
  EFI_STATUS(EFIAPI* Dispatch)();
  void* Schedule;
  void* Trust;
  EFI_STATUS(EFIAPI* ProcessFirmwareVolume)(const void* volume, size_t size, EFI_HANDLE* handle);
};
static_assert(offsetof(EFI_DXE_SERVICES, Dispatch) == 128);
