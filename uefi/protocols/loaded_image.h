// The Loaded Image protocol: where an image came from and where it lies.
#pragma once

#include "uefi/system_table.h"

struct EFI_LOADED_IMAGE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "5B1B31A1-9562-11D2-8E3F-00A0C969723B"_guid;

  uint32_t Revision;
  EFI_HANDLE ParentHandle;
  EFI_SYSTEM_TABLE* SystemTable;
  EFI_HANDLE DeviceHandle;
  EFI_DEVICE_PATH_PROTOCOL* FilePath;
  void* Reserved;
  uint32_t LoadOptionsSize;
  void* LoadOptions;
  void* ImageBase;
  uint64_t ImageSize;
  EFI_MEMORY_TYPE ImageCodeType;
  EFI_MEMORY_TYPE ImageDataType;
  EFI_STATUS(EFIAPI* Unload)(EFI_HANDLE image);
};
static_assert(sizeof(EFI_LOADED_IMAGE_PROTOCOL) == 96);
