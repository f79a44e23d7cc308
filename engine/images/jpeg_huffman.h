// The entropy coding of baseline JPEG: Huffman tables, and the bit stream they are applied to.
#pragma once

#include <array>
#include <cstdint>

#include "uefi/bytes.h"

namespace engine {

inline constexpr int kMaxHuffmanCodeLength = 16;

// Canonical codes: those of one length are consecutive numbers, and stand for consecutive symbols.
struct HuffmanTable {
  struct CodesOfLength {
    uint32_t first_code = 0;
    ByteSpan symbols;  // points into the file
  };
  std::array<CodesOfLength, kMaxHuffmanCodeLength> lengths;
};

// Reads the 16 code counts and the symbols of one table. The caller checks `in`.
HuffmanTable BuildHuffmanTable(ByteReader& in);

// Reads entropy-coded data. After the first error it gives zeros, and ok() is false.
class JpegBitReader {
 public:
  explicit JpegBitReader(ByteSpan data) : data_(data) {}

  uint8_t Symbol(const HuffmanTable& table);

  // A coefficient of `bits` bits; those that start with a 0 bit are negative.
  int Coefficient(int bits);

  // When the data goes on with a restart marker, drops the padding bits and the marker.
  bool SkipRestartMarker();

  bool ok() const { return ok_; }

 private:
  uint32_t Bit();
  uint8_t NextByte();

  ByteSpan data_;
  uint8_t byte_ = 0;
  int bits_left_ = 0;
  bool ok_ = true;
};

}  // namespace engine
