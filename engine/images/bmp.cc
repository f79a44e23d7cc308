#include "engine/images/bmp.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace engine {
namespace {

bool IsSupportedDepth(uint16_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32;
}

Pixel PixelFrom(ByteSpan bytes) { return {bytes[0], bytes[1], bytes[2], 0}; }

// Fails for a palette entry that lies beyond the file.
bool DecodeRow(ByteSpan row, size_t bits, ByteSpan palette, std::span<Pixel> pixels) {
  for (size_t x = 0; x < pixels.size(); ++x) {
    const ByteSpan bytes = row.subspan(x * bits / 8);
    if (bits > 8) {
      pixels[x] = PixelFrom(bytes);
      continue;
    }
    const size_t index = bytes[0] >> (8 - bits - x * bits % 8) & ((1u << bits) - 1);
    if (index >= palette.size() / sizeof(Pixel)) return false;
    pixels[x] = PixelFrom(palette.subspan(index * sizeof(Pixel)));
  }
  return true;
}

}  // namespace

bool HasBmpSignature(ByteSpan file) { return ByteReader(file).U16() == BmpHeader::kSignature; }

EFI_STATUS ConvertBmpToPixels(ByteSpan file, PixelImage& image) {
  ByteReader in(file);
  const auto header = in.Read<BmpHeader>();
  if (!in.ok() || header.signature != BmpHeader::kSignature ||
      header.compression != BmpHeader::kUncompressed || !IsSupportedDepth(header.bits_per_pixel) ||
      !PixelImage::IsValidSize(header.width, header.height)) {
    return EFI_UNSUPPORTED;
  }
  // Newer encoders write longer info headers, and the palette comes after whichever one there is.
  const ByteSpan palette = ByteReader(file).Seek(BmpHeader::kInfoOffset + header.info_size).Rest();
  const size_t stride = header.RowStride();
  const ByteSpan rows = in.Seek(header.pixel_offset).Bytes(stride * (header.height - 1) + header.RowSize());
  if (!in.ok()) return EFI_UNSUPPORTED;

  auto pixels = PixelImage::Allocate(header.width, header.height);
  if (!pixels) return EFI_OUT_OF_RESOURCES;
  for (size_t y = 0; y < header.height; ++y) {
    const ByteSpan row = rows.subspan((header.height - 1 - y) * stride);  // the bottom row comes first
    if (!DecodeRow(row, header.bits_per_pixel, palette, pixels->row(y))) return EFI_UNSUPPORTED;
  }
  image = std::move(*pixels);
  return EFI_SUCCESS;
}

std::optional<uefi::Buffer> ConvertPixelsToBmp(const PixelImage& image, size_t least_size) {
  BmpHeader header = {.pixel_offset = sizeof(BmpHeader),
                      .width = static_cast<uint32_t>(image.width()),
                      .height = static_cast<uint32_t>(image.height())};
  const size_t stride = header.RowStride();
  header.pixel_data_size = static_cast<uint32_t>(stride * image.height());
  header.file_size = header.pixel_offset + header.pixel_data_size;

  auto file = uefi::Buffer::Allocate(std::max(sizeof(header) + stride * image.height(), least_size));
  if (!file) return std::nullopt;
  uefi::StoreBytes(*file, 0, BytesOf(header));
  for (size_t y = 0; y < image.height(); ++y) {
    uint8_t* out = file->data() + header.pixel_offset + (image.height() - 1 - y) * stride;
    for (const Pixel& pixel : image.row(y)) {
      *out++ = pixel.Blue;
      *out++ = pixel.Green;
      *out++ = pixel.Red;
    }
  }
  return file;
}

}  // namespace engine
