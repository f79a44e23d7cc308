// The firmware update that the operating system handed over before the reset.
#pragma once

#include "uefi/bytes.h"

namespace setupapp {

// The capsule from its header on; empty when there is none.
ByteSpan FindUpdateCapsuleInHob();

}  // namespace setupapp
