// Uncompressed BMP files: those of the POST screens, and the one of the boot graphics table.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/images/pixel_image.h"
#include "uefi/bytes.h"
#include "uefi/pool.h"

namespace engine {

bool HasBmpSignature(ByteSpan file);

// Takes files of 1, 4, 8, 24 and 32 bits. EFI_UNSUPPORTED for another or a damaged file, or
// EFI_OUT_OF_RESOURCES.
EFI_STATUS ConvertBmpToPixels(ByteSpan file, PixelImage& image);

// A 24-bit file, in a buffer that is padded with zeros to `least_size`. Nothing when memory is short.
std::optional<uefi::Buffer> ConvertPixelsToBmp(const PixelImage& image, size_t least_size = 0);

}  // namespace engine
