// The Form Browser2 protocol.
#pragma once

#include "uefi/protocols/hii_config_access.h"

struct EFI_SCREEN_DESCRIPTOR {
  size_t LeftColumn;
  size_t RightColumn;
  size_t TopRow;
  size_t BottomRow;
};

struct EFI_FORM_BROWSER2_PROTOCOL {
  static constexpr EFI_GUID kGuid = "B9D4C360-BCFB-4F9B-9298-53C136982258"_guid;
  using Self = EFI_FORM_BROWSER2_PROTOCOL;

  EFI_STATUS(EFIAPI* SendForm)
  (Self*, const EFI_HII_HANDLE* handles, size_t handle_count, const EFI_GUID* form_set, EFI_FORM_ID,
   const EFI_SCREEN_DESCRIPTOR*, EFI_BROWSER_ACTION_REQUEST*);
  EFI_STATUS(EFIAPI* BrowserCallback)
  (Self*, size_t* results_size, char16_t* results, BOOLEAN retrieve, const EFI_GUID* variable_guid,
   const char16_t* variable_name);
};
static_assert(sizeof(EFI_FORM_BROWSER2_PROTOCOL) == 16);
