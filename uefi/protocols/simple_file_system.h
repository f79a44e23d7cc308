// The Simple File System protocol and its files.
#pragma once

#include "uefi/base.h"

constexpr uint64_t EFI_FILE_MODE_READ = 1;
constexpr uint64_t EFI_FILE_MODE_WRITE = 2;
constexpr uint64_t EFI_FILE_MODE_CREATE = 1ull << 63;

constexpr uint64_t EFI_FILE_READ_ONLY = 0x01;
constexpr uint64_t EFI_FILE_HIDDEN = 0x02;
constexpr uint64_t EFI_FILE_SYSTEM = 0x04;
constexpr uint64_t EFI_FILE_DIRECTORY = 0x10;
constexpr uint64_t EFI_FILE_ARCHIVE = 0x20;

// The file's name follows.
struct EFI_FILE_INFO {
  static constexpr EFI_GUID kGuid = "09576E92-6D3F-11D2-8E39-00A0C969723B"_guid;

  uint64_t Size;
  uint64_t FileSize;
  uint64_t PhysicalSize;
  EFI_TIME CreateTime;
  EFI_TIME LastAccessTime;
  EFI_TIME ModificationTime;
  uint64_t Attribute;
};
static_assert(sizeof(EFI_FILE_INFO) == 80);

// The volume's label follows.
struct [[gnu::packed]] EFI_FILE_SYSTEM_INFO {
  static constexpr EFI_GUID kGuid = "09576E93-6D3F-11D2-8E39-00A0C969723B"_guid;

  uint64_t Size;
  BOOLEAN ReadOnly;
  uint8_t Padding[7];
  uint64_t VolumeSize;
  uint64_t FreeSpace;
  uint32_t BlockSize;
};
static_assert(sizeof(EFI_FILE_SYSTEM_INFO) == 36);

struct EFI_FILE_PROTOCOL {
  using Self = EFI_FILE_PROTOCOL;

  uint64_t Revision;
  EFI_STATUS(EFIAPI* Open)(Self*, Self** file, const char16_t* name, uint64_t mode, uint64_t attributes);
  EFI_STATUS(EFIAPI* Close)(Self*);
  EFI_STATUS(EFIAPI* Delete)(Self*);
  EFI_STATUS(EFIAPI* Read)(Self*, size_t* size, void* buffer);
  EFI_STATUS(EFIAPI* Write)(Self*, size_t* size, const void* buffer);
  EFI_STATUS(EFIAPI* GetPosition)(Self*, uint64_t* position);
  EFI_STATUS(EFIAPI* SetPosition)(Self*, uint64_t position);
  EFI_STATUS(EFIAPI* GetInfo)(Self*, const EFI_GUID* type, size_t* size, void* buffer);
  EFI_STATUS(EFIAPI* SetInfo)(Self*, const EFI_GUID* type, size_t size, const void* buffer);
  EFI_STATUS(EFIAPI* Flush)(Self*);
};
static_assert(sizeof(EFI_FILE_PROTOCOL) == 88);

struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
  static constexpr EFI_GUID kGuid = "964E5B22-6459-11D2-8E39-00A0C969723B"_guid;

  uint64_t Revision;
  EFI_STATUS(EFIAPI* OpenVolume)(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL*, EFI_FILE_PROTOCOL** root);
};
static_assert(sizeof(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL) == 16);
