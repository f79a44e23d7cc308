// The core of the baseline JPEG decoder: tables, blocks and colours. The POST logo and the graphical
// setup each find a file's segments in their own way, and hand them to this core.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/images/jpeg_huffman.h"
#include "engine/images/pixel_image.h"

namespace engine {

// The payloads of the segments that a marker parser found. They point into the file.
struct JpegSegments {
  ByteSpan frame;
  std::vector<ByteSpan> quantisation;  // both tables in one segment, or one in each
  std::vector<ByteSpan> huffman;       // all four tables in one segment, or one in each
  ByteSpan scan;                       // all that follows the start-of-scan marker
  uint16_t restart_interval = 0;

  // Notes a frame header or a table segment. Fails for a table segment too many.
  bool Add(uint8_t marker, ByteSpan payload);
};

// Reads a segment's length, which follows its marker, and gives its payload. The caller checks `in`.
ByteSpan ReadJpegSegment(ByteReader& in);

// Decodes three-component pictures sampled 4:4:4 or 4:2:0. The file must outlive the decoder.
class BaselineJpegDecoder {
 public:
  static constexpr size_t kBlockSide = 8;
  static constexpr size_t kBlockSize = kBlockSide * kBlockSide;

  // Nothing unless the segments hold a frame of a valid size and all six tables.
  static std::optional<BaselineJpegDecoder> Create(const JpegSegments& segments);

  size_t width() const { return width_; }
  size_t height() const { return height_; }

  // Fills an image of the picture's size. False for damaged data. A picture with another sampling
  // succeeds and leaves the image as it is.
  bool Decode(PixelImage& image) const;

 private:
  // The luminance has one set of tables, and the two chrominance components share the other.
  struct Tables {
    std::array<uint8_t, kBlockSize> quantisation = {};  // in zig-zag order
    HuffmanTable dc;
    HuffmanTable ac;
  };
  using Block = std::array<int16_t, kBlockSize>;

  BaselineJpegDecoder() = default;
  bool LoadFrame(ByteSpan frame);
  void LoadQuantisationTable(ByteReader& in);
  void LoadHuffmanTable(ByteReader& in);
  static bool DecodeBlock(JpegBitReader& bits, const Tables& tables, int16_t& predictor, Block& block);

  size_t width_ = 0;
  size_t height_ = 0;
  size_t blocks_per_side_ = 0;  // luminance blocks along a side of a coded unit; 0 when unsupported
  std::array<Tables, 2> tables_;
  ByteSpan entropy_data_;
  uint16_t restart_interval_ = 0;
};

// Transforms the eight values at `values[0]`, `values[stride]`, ... in place.
void InverseDct8x8(std::span<int16_t> values, size_t stride);

// `cb` and `cr` are centred on 0.
Pixel JpegYCbCrToRgb(int y, int cb, int cr);

}  // namespace engine
