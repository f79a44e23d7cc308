#include "tests/fake_firmware/png_writer.h"

#include <zlib.h>

#include <fstream>
#include <string_view>
#include <vector>

#include "tests/fake_firmware/failure.h"

namespace fake {
namespace {

void AppendBigEndian(ByteVector& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendChunk(ByteVector& out, std::string_view type, const ByteVector& data) {
  AppendBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  AppendBigEndian(out, Crc32(std::span(out).subspan(start)));
}

ByteVector CompressRows(uint32_t width, uint32_t height, std::span<const uint32_t> pixels) {
  ByteVector rows(size_t{height} * (1 + 3 * width));
  uint8_t* out = rows.data();
  const uint32_t* pixel = pixels.data();
  for (uint32_t y = 0; y < height; ++y) {
    *out++ = 0;  // No filter.
    for (uint32_t x = 0; x < width; ++x, ++pixel) {
      for (int shift = 16; shift >= 0; shift -= 8) *out++ = static_cast<uint8_t>(*pixel >> shift);
    }
  }
  uLongf size = compressBound(rows.size());
  ByteVector stream(size);
  compress2(stream.data(), &size, rows.data(), rows.size(), Z_BEST_SPEED);
  stream.resize(size);
  return stream;
}

}  // namespace

uint32_t Crc32(ByteSpan bytes) { return crc32_z(0, bytes.data(), bytes.size()); }

void WritePng(const std::string& path, uint32_t width, uint32_t height, std::span<const uint32_t> pixels) {
  constexpr uint8_t kBitsPerSample = 8, kTrueColour = 2;
  ByteVector header;
  AppendBigEndian(header, width);
  AppendBigEndian(header, height);
  header.insert(header.end(), {kBitsPerSample, kTrueColour, 0, 0, 0});

  ByteVector png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", CompressRows(width, height, pixels));
  AppendChunk(png, "IEND", {});
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!file) Fail("cannot write " + path);
}

}  // namespace fake
