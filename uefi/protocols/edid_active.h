// The EDID Active protocol: what the monitor on a Graphics Output handle says about itself.
#pragma once

#include "uefi/base.h"

struct EFI_EDID_ACTIVE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "BD8C1056-9F36-44EC-92A8-A6337F817986"_guid;

  uint32_t SizeOfEdid;
  const uint8_t* Edid;
};
