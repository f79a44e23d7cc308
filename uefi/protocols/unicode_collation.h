// The Unicode Collation protocol. Its two versions differ only in the form of their language codes.
#pragma once

#include "uefi/base.h"

struct EFI_UNICODE_COLLATION_PROTOCOL {
  static constexpr EFI_GUID kGuid = "A4C751FC-23AE-4C3E-92E9-4964CF63F349"_guid;
  static constexpr EFI_GUID kFirstVersionGuid = "1D85CD7F-F43D-11D2-9A0C-0090273FC14D"_guid;
  using Self = EFI_UNICODE_COLLATION_PROTOCOL;

  intptr_t(EFIAPI* StriColl)(Self*, const char16_t* a, const char16_t* b);
  BOOLEAN(EFIAPI* MetaiMatch)(Self*, const char16_t* text, const char16_t* pattern);
  void(EFIAPI* StrLwr)(Self*, char16_t* text);
  void(EFIAPI* StrUpr)(Self*, char16_t* text);
  void* FatToStr;
  void* StrToFat;
  const char* SupportedLanguages;
};
static_assert(sizeof(EFI_UNICODE_COLLATION_PROTOCOL) == 56);
