// LZMA data with the 13-byte header, as firmware volumes hold it.
#pragma once

#include <optional>

#include "uefi/bytes.h"

namespace uefi {

// Nothing when there is no more than a header.
std::optional<uint32_t> LzmaExpandedSize(ByteSpan source);

// `destination` has that size.
EFI_STATUS LzmaUefiDecompress(ByteSpan source, MutableByteSpan destination);

}  // namespace uefi
