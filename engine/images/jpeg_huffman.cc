#include "engine/images/jpeg_huffman.h"

#include "engine/images/jpeg_markers.h"

namespace engine {

HuffmanTable BuildHuffmanTable(ByteReader& in) {
  HuffmanTable table;
  const auto counts = in.Bytes(kMaxHuffmanCodeLength);
  uint32_t code = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    table.lengths[i] = {code, in.Bytes(counts[i])};
    code = (code + counts[i]) * 2;
  }
  return table;
}

uint8_t JpegBitReader::Symbol(const HuffmanTable& table) {
  uint32_t code = 0;
  for (const auto& [first_code, symbols] : table.lengths) {
    code = code << 1 | Bit();
    if (code - first_code < symbols.size()) return ok_ ? symbols[code - first_code] : 0;
  }
  ok_ = false;
  return 0;
}

int JpegBitReader::Coefficient(int bits) {
  if (bits == 0) return 0;
  int value = 0;
  for (int i = 0; i < bits; ++i) value = value << 1 | static_cast<int>(Bit());
  const int range = 1 << bits;
  return value < range / 2 ? value - (range - 1) : value;
}

bool JpegBitReader::SkipRestartMarker() {
  if (data_.size() < 2 || data_[0] != jpeg::kMarkerPrefix || !jpeg::IsRestart(data_[1])) return false;
  data_ = data_.subspan(2);
  bits_left_ = 0;
  return true;
}

uint32_t JpegBitReader::Bit() {
  if (bits_left_ == 0) {
    byte_ = NextByte();
    bits_left_ = 8;
  }
  return byte_ >> --bits_left_ & 1;
}

// FF 00 stands for the data byte FF; FF with anything else is a marker, and passed over.
uint8_t JpegBitReader::NextByte() {
  while (!data_.empty()) {
    const uint8_t byte = data_[0];
    data_ = data_.subspan(1);
    if (byte != jpeg::kMarkerPrefix) return byte;
    if (data_.empty()) break;
    const bool stuffed = data_[0] == 0;
    data_ = data_.subspan(1);
    if (stuffed) return byte;
  }
  ok_ = false;
  return 0;
}

}  // namespace engine
