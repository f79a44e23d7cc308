// The HII Database protocol and the headers of its packages.
#pragma once

#include "uefi/base.h"

constexpr uint8_t EFI_HII_PACKAGE_TYPE_ALL = 0x00;
constexpr uint8_t EFI_HII_PACKAGE_TYPE_GUID = 0x01;
constexpr uint8_t EFI_HII_PACKAGE_FORMS = 0x02;
constexpr uint8_t EFI_HII_PACKAGE_STRINGS = 0x04;
constexpr uint8_t EFI_HII_PACKAGE_FONTS = 0x05;
constexpr uint8_t EFI_HII_PACKAGE_IMAGES = 0x06;
constexpr uint8_t EFI_HII_PACKAGE_SIMPLE_FONTS = 0x07;
constexpr uint8_t EFI_HII_PACKAGE_DEVICE_PATH = 0x08;
constexpr uint8_t EFI_HII_PACKAGE_END = 0xDF;

constexpr size_t EFI_HII_DATABASE_NOTIFY_NEW_PACK = 1;
constexpr size_t EFI_HII_DATABASE_NOTIFY_REMOVE_PACK = 2;
constexpr size_t EFI_HII_DATABASE_NOTIFY_EXPORT_PACK = 4;
constexpr size_t EFI_HII_DATABASE_NOTIFY_ADD_PACK = 8;

// Both lengths include their header. Packages follow each other without padding.
struct [[gnu::packed]] EFI_HII_PACKAGE_HEADER {
  uint32_t Length : 24;
  uint32_t Type : 8;
};
static_assert(sizeof(EFI_HII_PACKAGE_HEADER) == 4);

struct EFI_HII_PACKAGE_LIST_HEADER {
  EFI_GUID PackageListGuid;
  uint32_t PackageLength;
};
static_assert(sizeof(EFI_HII_PACKAGE_LIST_HEADER) == 20);

using EFI_HII_DATABASE_NOTIFY = EFI_STATUS(EFIAPI*)(uint8_t package_type, const EFI_GUID* package_guid,
                                                    const EFI_HII_PACKAGE_HEADER*, EFI_HII_HANDLE,
                                                    size_t notify_type);

struct EFI_HII_DATABASE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "EF9FC172-A1B2-4693-B327-6D32FC416042"_guid;
  using Self = EFI_HII_DATABASE_PROTOCOL;

  // A `package_list` starts with an EFI_HII_PACKAGE_LIST_HEADER.
  EFI_STATUS(EFIAPI* NewPackageList)(Self*, const void* package_list, EFI_HANDLE driver, EFI_HII_HANDLE*);
  EFI_STATUS(EFIAPI* RemovePackageList)(Self*, EFI_HII_HANDLE);
  EFI_STATUS(EFIAPI* UpdatePackageList)(Self*, EFI_HII_HANDLE, const void* package_list);
  EFI_STATUS(EFIAPI* ListPackageLists)
  (Self*, uint8_t package_type, const EFI_GUID*, size_t* size, EFI_HII_HANDLE*);
  EFI_STATUS(EFIAPI* ExportPackageLists)(Self*, EFI_HII_HANDLE, size_t* size, void* package_lists);
  EFI_STATUS(EFIAPI* RegisterPackageNotify)
  (Self*, uint8_t package_type, const EFI_GUID*, EFI_HII_DATABASE_NOTIFY, size_t notify_type,
   EFI_HANDLE* notify_handle);
  EFI_STATUS(EFIAPI* UnregisterPackageNotify)(Self*, EFI_HANDLE notify_handle);
  void* FindKeyboardLayouts;
  void* GetKeyboardLayout;
  void* SetKeyboardLayout;
  EFI_STATUS(EFIAPI* GetPackageListHandle)(Self*, EFI_HII_HANDLE, EFI_HANDLE* driver);
};
static_assert(sizeof(EFI_HII_DATABASE_PROTOCOL) == 88);
