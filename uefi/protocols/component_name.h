// The Component Name protocol. Its two versions differ only in the form of their language codes.
#pragma once

#include "uefi/base.h"

struct EFI_COMPONENT_NAME2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "6A7A5CFF-E8D9-4F70-BADA-75AB3025CE14"_guid;
  static constexpr EFI_GUID kFirstVersionGuid = "107A772C-D5E1-11D4-9A46-0090273FC14D"_guid;
  using Self = EFI_COMPONENT_NAME2_PROTOCOL;

  // The names stay the driver's.
  EFI_STATUS(EFIAPI* GetDriverName)(Self*, const char* language, const char16_t** name);
  EFI_STATUS(EFIAPI* GetControllerName)
  (Self*, EFI_HANDLE controller, EFI_HANDLE child, const char* language, const char16_t** name);
  const char* SupportedLanguages;
};
static_assert(sizeof(EFI_COMPONENT_NAME2_PROTOCOL) == 24);
