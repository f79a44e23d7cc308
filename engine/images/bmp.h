// Uncompressed BMP files: those of the POST screens, and the one of the boot graphics table.
#pragma once

#include <cstddef>
#include <optional>

#include "engine/images/pixel_image.h"
#include "uefi/bytes.h"
#include "uefi/pool.h"

namespace engine {

// The file header and the shortest info header. The palette follows the info header, whose size it gives.
struct [[gnu::packed]] BmpHeader {
  static constexpr uint16_t kSignature = 'B' | 'M' << 8;
  static constexpr uint32_t kUncompressed = 0;
  static constexpr size_t kRowAlignment = 4;
  static constexpr size_t kInfoOffset = 14;

  uint16_t signature = kSignature;
  uint32_t file_size = 0;
  uint32_t reserved = 0;
  uint32_t pixel_offset = 0;
  uint32_t info_size = 40;
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t planes = 1;
  uint16_t bits_per_pixel = 24;
  uint32_t compression = kUncompressed;
  uint32_t pixel_data_size = 0;
  uint32_t resolution_and_colour_counts[4] = {};

  size_t RowSize() const { return (size_t{width} * bits_per_pixel + 7) / 8; }
  size_t RowStride() const { return (RowSize() + kRowAlignment - 1) / kRowAlignment * kRowAlignment; }
};
static_assert(sizeof(BmpHeader) == 54);

bool HasBmpSignature(ByteSpan file);

// Takes files of 1, 4, 8, 24 and 32 bits. EFI_UNSUPPORTED for another or a damaged file, or
// EFI_OUT_OF_RESOURCES.
EFI_STATUS ConvertBmpToPixels(ByteSpan file, PixelImage& image);

// A 24-bit file, in a buffer that is padded with zeros to `least_size`. Nothing when memory is short.
std::optional<uefi::Buffer> ConvertPixelsToBmp(const PixelImage& image, size_t least_size = 0);

}  // namespace engine
