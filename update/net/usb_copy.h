// The copy of a download that is left on USB drives, from which the update can be repeated.
#pragma once

#include "uefi/bytes.h"

namespace update {

// Makes `content` the whole content of that file in the root of every USB drive, and touches no file of
// another name. A drive where that fails, full or pulled, keeps what it had. Failures are only traced.
void CopyFileToUSB(std::u16string_view name, ByteSpan content);

}  // namespace update
