// The Unicode Collation protocol, for English.
#pragma once

#include "uefi/protocols/unicode_collation.h"

namespace fake {

struct Collation : EFI_UNICODE_COLLATION_PROTOCOL {
  Collation();
};

}  // namespace fake
