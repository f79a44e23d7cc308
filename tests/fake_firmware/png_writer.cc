#include "tests/fake_firmware/png_writer.h"

#include <array>
#include <fstream>
#include <string_view>
#include <vector>

#include "tests/fake_firmware/failure.h"

namespace fake {
namespace {

constexpr auto kCrcTable = [] {
  constexpr uint32_t kPolynomial = 0xEDB88320;
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < table.size(); ++i) {
    table[i] = i;
    for (int bit = 0; bit < 8; ++bit) table[i] = (table[i] >> 1) ^ (table[i] & 1 ? kPolynomial : 0);
  }
  return table;
}();

void AppendBigEndian(ByteVector& out, uint32_t value, int size = 4) {
  while (size-- > 0) out.push_back(static_cast<uint8_t>(value >> (8 * size)));
}

void AppendChunk(ByteVector& out, std::string_view type, const ByteVector& data) {
  AppendBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  AppendBigEndian(out, Crc32(std::span(out).subspan(start)));
}

// A zlib stream with one stored block for each row.
ByteVector StoreRows(uint32_t width, uint32_t height, std::span<const uint32_t> pixels) {
  constexpr uint32_t kAdlerModulus = 65521;
  ByteVector stream = {0x78, 0x01};
  uint32_t sum = 1, sum_of_sums = 0;
  for (uint32_t y = 0; y < height; ++y) {
    ByteVector row = {0};  // No filter.
    for (const uint32_t pixel : pixels.subspan(size_t{y} * width, width)) AppendBigEndian(row, pixel, 3);
    stream.push_back(y + 1 == height);
    for (const size_t half : {row.size(), row.size() >> 8, ~row.size(), ~row.size() >> 8}) {
      stream.push_back(static_cast<uint8_t>(half));
    }
    stream.insert(stream.end(), row.begin(), row.end());
    for (const uint8_t byte : row) {
      sum = (sum + byte) % kAdlerModulus;
      sum_of_sums = (sum_of_sums + sum) % kAdlerModulus;
    }
  }
  AppendBigEndian(stream, sum_of_sums << 16 | sum);
  return stream;
}

}  // namespace

uint32_t Crc32(ByteSpan bytes) {
  uint32_t crc = ~0u;
  for (const uint8_t byte : bytes) crc = kCrcTable[(crc ^ byte) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void WritePng(const std::string& path, uint32_t width, uint32_t height, std::span<const uint32_t> pixels) {
  constexpr uint8_t kBitsPerSample = 8, kTrueColour = 2;
  ByteVector header;
  AppendBigEndian(header, width);
  AppendBigEndian(header, height);
  header.insert(header.end(), {kBitsPerSample, kTrueColour, 0, 0, 0});

  ByteVector png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", StoreRows(width, height, pixels));
  AppendChunk(png, "IEND", {});
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  if (!file) Fail("cannot write " + path);
}

}  // namespace fake
