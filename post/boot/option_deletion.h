// Deleting a boot or driver option from setup: at once in memory, in the variables at the next save.
#pragma once

#include <cstdint>

#include "uefi/base.h"

namespace post {

// Takes the option out of its list and the cached order, and tells the user. A legacy option
// cannot be deleted.
EFI_STATUS DeleteBootOption(uint16_t number);
EFI_STATUS DeleteDriverOption(uint16_t number);

}  // namespace post
