// The first version of the IPv4 configuration protocol, on top of the stock firmware's second.
#pragma once

#include "uefi/base.h"

namespace board {

// `controller` must have the second version.
void InstallIp4Config(EFI_HANDLE controller);

}  // namespace board
