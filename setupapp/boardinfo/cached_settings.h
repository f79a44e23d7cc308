// The board's settings as the engine caches them. What is changed here reaches NVRAM with the next save.
#pragma once

#include <optional>

#include "uefi/bytes.h"

namespace setupapp {

// The cache's own bytes; empty when there is no such variable. Not to be kept: the cache may be rebuilt.
MutableByteSpan FindCachedBytes(const char16_t* name, const EFI_GUID& guid);
MutableByteSpan CachedSetupBytes();
MutableByteSpan CachedOcBytes();

// Nothing beyond the end.
std::optional<uint8_t> ByteAt(ByteSpan settings, size_t offset);
// False beyond the end.
bool SetByte(MutableByteSpan settings, size_t offset, uint8_t value);

}  // namespace setupapp
