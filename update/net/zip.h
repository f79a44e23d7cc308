// Unpacking the firmware image, which is the first entry of a ZIP archive.
#pragma once

#include "uefi/pool.h"

namespace update {

// The bound on an archive, and on what it unpacks to.
inline constexpr size_t kMaxDownloadSize = 64 << 20;

struct ZipEntry {
  std::u16string name;  // A bare file name: never a path, a program or a script.
  uefi::Buffer content;
};

// The entry must be deflated, with its sizes and CRC in the local header. EFI_CRC_ERROR for a damaged
// archive, EFI_UNSUPPORTED for a name or size that is not acceptable.
EFI_STATUS Unzip_ROM(ByteSpan archive, ZipEntry& entry);

}  // namespace update
