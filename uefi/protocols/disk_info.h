// What kind of drive a disk is, and where it is plugged in.
#pragma once

#include "uefi/base.h"

struct EFI_DISK_INFO_PROTOCOL {
  static constexpr EFI_GUID kGuid = "D432A67F-14DC-484B-B3BB-3F0291849327"_guid;
  static constexpr EFI_GUID kAhciInterfaceGuid = "9E498932-4ABC-45AF-A34D-0247787BE7C6"_guid;

  EFI_GUID Interface;
  EFI_STATUS(EFIAPI* Inquiry)(EFI_DISK_INFO_PROTOCOL* self, void* data, uint32_t* size);
  EFI_STATUS(EFIAPI* Identify)(EFI_DISK_INFO_PROTOCOL* self, void* data, uint32_t* size);
  EFI_STATUS(EFIAPI* SenseData)
  (EFI_DISK_INFO_PROTOCOL* self, void* data, uint32_t* size, uint8_t* count);
  EFI_STATUS(EFIAPI* WhichIde)(EFI_DISK_INFO_PROTOCOL* self, uint32_t* channel, uint32_t* device);
};
static_assert(offsetof(EFI_DISK_INFO_PROTOCOL, WhichIde) == 40);
