// The Firmware Volume 2 protocol, and the kinds of file and section in a volume.
#pragma once

#include "uefi/base.h"

constexpr uint8_t EFI_FV_FILETYPE_ALL = 0x00;
constexpr uint8_t EFI_FV_FILETYPE_RAW = 0x01;
constexpr uint8_t EFI_FV_FILETYPE_FREEFORM = 0x02;
constexpr uint8_t EFI_FV_FILETYPE_DRIVER = 0x07;
constexpr uint8_t EFI_FV_FILETYPE_APPLICATION = 0x09;
constexpr uint8_t EFI_FV_FILETYPE_FIRMWARE_VOLUME_IMAGE = 0x0B;
constexpr uint8_t EFI_FV_FILETYPE_FFS_PAD = 0xF0;

constexpr uint8_t EFI_SECTION_COMPRESSION = 0x01;
constexpr uint8_t EFI_SECTION_GUID_DEFINED = 0x02;
constexpr uint8_t EFI_SECTION_PE32 = 0x10;
constexpr uint8_t EFI_SECTION_DXE_DEPEX = 0x13;
constexpr uint8_t EFI_SECTION_USER_INTERFACE = 0x15;
constexpr uint8_t EFI_SECTION_FIRMWARE_VOLUME_IMAGE = 0x17;
constexpr uint8_t EFI_SECTION_FREEFORM_SUBTYPE_GUID = 0x18;
constexpr uint8_t EFI_SECTION_RAW = 0x19;

struct EFI_FIRMWARE_VOLUME2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "220E73B6-6BDB-4413-8405-B974B108619A"_guid;
  using Self = EFI_FIRMWARE_VOLUME2_PROTOCOL;

  void* GetVolumeAttributes;
  void* SetVolumeAttributes;
  // Both reads allocate the buffer when `*buffer` is null. `ReadFile` without `buffer` only describes the
  // file.
  EFI_STATUS(EFIAPI* ReadFile)
  (Self*, const EFI_GUID* name, void** buffer, size_t* size, uint8_t* file_type, uint32_t* attributes,
   uint32_t* authentication);
  EFI_STATUS(EFIAPI* ReadSection)
  (Self*, const EFI_GUID* name, uint8_t section_type, size_t instance, void** buffer, size_t* size,
   uint32_t* authentication);
  void* WriteFile;
  EFI_STATUS(EFIAPI* GetNextFile)
  (Self*, void* key, uint8_t* file_type, EFI_GUID* name, uint32_t* attributes, size_t* size);
  uint32_t KeySize;
  EFI_HANDLE ParentHandle;
  void* GetInfo;
  void* SetInfo;
};
static_assert(sizeof(EFI_FIRMWARE_VOLUME2_PROTOCOL) == 80);
