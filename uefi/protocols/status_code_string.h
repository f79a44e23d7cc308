// The data of a status code that carries a text.
#pragma once

#include "uefi/protocols/status_code.h"

struct EFI_STATUS_CODE_STRING_DATA {
  static constexpr EFI_GUID kGuid = "92D11080-496F-4D95-BE7E-037488382B0A"_guid;

  EFI_STATUS_CODE_DATA DataHeader;
  uint32_t StringType;  // Zero for ASCII.
  const char* Ascii;
  uint64_t RestOfHiiString;
};
static_assert(sizeof(EFI_STATUS_CODE_STRING_DATA) == 40);
