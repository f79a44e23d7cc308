// The copy of a download that is left on USB drives, from which the update can be repeated.
#pragma once

#include "uefi/bytes.h"

namespace update {

// Makes `content` the whole content of that file in the root of every USB drive. Failures are only traced.
void CopyFileToUSB(const std::u16string& name, ByteSpan content);

}  // namespace update
