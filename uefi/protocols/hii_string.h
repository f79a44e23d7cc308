// The HII String protocol and the blocks of a string package.
#pragma once

#include "uefi/base.h"

constexpr uint8_t EFI_HII_SIBT_END = 0x00;
constexpr uint8_t EFI_HII_SIBT_STRING_UCS2 = 0x14;
constexpr uint8_t EFI_HII_SIBT_SKIP2 = 0x21;
constexpr uint8_t EFI_HII_SIBT_SKIP1 = 0x22;

struct EFI_FONT_INFO;

struct EFI_HII_STRING_PROTOCOL {
  static constexpr EFI_GUID kGuid = "0FD96974-23AA-4CDC-B9CB-98D17750322A"_guid;
  using Self = EFI_HII_STRING_PROTOCOL;

  EFI_STATUS(EFIAPI* NewString)
  (Self*, EFI_HII_HANDLE, EFI_STRING_ID*, const char* language, const char16_t* language_name,
   const char16_t* text, const EFI_FONT_INFO*);
  EFI_STATUS(EFIAPI* GetString)
  (Self*, const char* language, EFI_HII_HANDLE, EFI_STRING_ID, char16_t* text, size_t* size, EFI_FONT_INFO**);
  EFI_STATUS(EFIAPI* SetString)
  (Self*, EFI_HII_HANDLE, EFI_STRING_ID, const char* language, const char16_t* text, const EFI_FONT_INFO*);
  EFI_STATUS(EFIAPI* GetLanguages)(Self*, EFI_HII_HANDLE, char* languages, size_t* size);
  EFI_STATUS(EFIAPI* GetSecondaryLanguages)
  (Self*, EFI_HII_HANDLE, const char* primary, char* languages, size_t* size);
};
static_assert(sizeof(EFI_HII_STRING_PROTOCOL) == 40);
