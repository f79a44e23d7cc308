// The HII String protocol, over the database's string packages.
#pragma once

#include "tests/fake_firmware/hii_database.h"
#include "uefi/protocols/hii_string.h"

namespace fake {

// An object is itself the protocol structure through its base, so a caller's protocol pointer is
// the address of this object, which must not move while one is held.
class HiiStrings : public EFI_HII_STRING_PROTOCOL {
 public:
  explicit HiiStrings(HiiDatabase& database);

 private:
  EFI_STATUS New(EFI_HII_HANDLE handle, EFI_STRING_ID* id, const char* language, const char16_t*,
                 const char16_t* text, const EFI_FONT_INFO*);
  // The language leads here but follows the id in Set, so arguments cannot be carried over from
  // one to the other in order.
  EFI_STATUS Get(const char* language, EFI_HII_HANDLE handle, EFI_STRING_ID id, char16_t* text, size_t* size,
                 EFI_FONT_INFO** font);
  EFI_STATUS Set(EFI_HII_HANDLE handle, EFI_STRING_ID id, const char* language, const char16_t* text,
                 const EFI_FONT_INFO*);
  EFI_STATUS Languages(EFI_HII_HANDLE handle, char* languages, size_t* size);
  EFI_STATUS Secondaries(EFI_HII_HANDLE handle, const char* primary, char* languages, size_t* size);

  // Held by reference, so the database must outlive this object.
  HiiDatabase& database_;
};

}  // namespace fake
