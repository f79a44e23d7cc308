// The sample board's flash-update service: both the one that it starts with and the one that an image brings.
#pragma once

#include "uefi/base.h"

namespace board {

EFI_STATUS InstallFlashService();

}  // namespace board
