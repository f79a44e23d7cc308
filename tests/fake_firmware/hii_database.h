// The HII database: package lists and the notifications about them.
#pragma once

#include <memory>
#include <vector>

#include "tests/fake_firmware/callback_list.h"
#include "tests/fake_firmware/string_package.h"
#include "uefi/protocols/hii_database.h"

namespace fake {

class HiiDatabase : public EFI_HII_DATABASE_PROTOCOL {
 public:
  struct List {
    EFI_HII_HANDLE handle;
    EFI_GUID guid;
    EFI_HANDLE driver;
    // Whole packages of every type but strings.
    std::vector<ByteVector> packages;
    std::vector<StringPackage> languages;

    std::vector<ByteVector> PackagesOf(uint8_t type) const;
  };

  HiiDatabase();
  ~HiiDatabase();

  // Registers a package list, such as one from fake::PackageList. A refusal fails the test.
  EFI_HII_HANDLE Add(ByteSpan package_list, EFI_HANDLE driver = nullptr);
  // A list of nothing but English strings.
  EFI_HII_HANDLE AddStrings(std::map<EFI_STRING_ID, std::u16string> strings);
  // Empty when there is no such string.
  std::u16string String(EFI_HII_HANDLE handle, EFI_STRING_ID id, std::string_view language = "en-US") const;

  // Null for an unknown handle. That is no fault: a browser learns of a removal only afterwards.
  List* Find(EFI_HII_HANDLE handle) const;
  const std::vector<std::unique_ptr<List>>& lists() const { return lists_; }
  size_t NotificationCount() const { return watches_.size(); }

 private:
  struct Watch {
    EFI_HANDLE handle;
    uint8_t package_type;
    size_t notify_type;
    EFI_HII_DATABASE_NOTIFY function;
  };

  void Notify(const List& list, const ByteVector& package, size_t notify_type);
  void AddPackages(List& list, const std::vector<ByteVector>& packages, size_t notify_type);
  void RemovePackages(List& list, uint8_t type);
  ByteVector Serialise(const List& list);

  EFI_STATUS New(const void* package_list, EFI_HANDLE driver, EFI_HII_HANDLE* handle);
  EFI_STATUS Remove(EFI_HII_HANDLE handle);
  EFI_STATUS Update(EFI_HII_HANDLE handle, const void* package_list);
  EFI_STATUS Enumerate(uint8_t type, const EFI_GUID* guid, size_t* size, EFI_HII_HANDLE* handles);
  EFI_STATUS Export(EFI_HII_HANDLE handle, size_t* size, void* buffer);
  EFI_STATUS Register(uint8_t type, const EFI_GUID* guid, EFI_HII_DATABASE_NOTIFY function,
                      size_t notify_type, EFI_HANDLE* handle);
  EFI_STATUS Unregister(EFI_HANDLE handle);
  EFI_STATUS DriverOf(EFI_HII_HANDLE handle, EFI_HANDLE* driver);

  std::vector<std::unique_ptr<List>> lists_;
  std::vector<Watch> watches_;
  CallbackList watch_list_{"a package notification", "the HII database"};
  uintptr_t last_handle_ = 0x48000000;
};

}  // namespace fake
