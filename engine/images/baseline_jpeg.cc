#include "engine/images/baseline_jpeg.h"

#include <algorithm>

#include "engine/images/jpeg_markers.h"

namespace engine {
namespace {

constexpr size_t kSide = BaselineJpegDecoder::kBlockSide;
constexpr size_t kLargestUnitSide = 2 * kSide;
constexpr size_t kQuantisationTableCount = 2;
constexpr size_t kHuffmanTableCount = 4;
constexpr size_t kComponentCount = 3;
constexpr size_t kScanHeaderSize = 12;  // with its length field, for three components
constexpr size_t kLuminance = 0;
constexpr size_t kChrominance = 1;
constexpr uint8_t kAcTableClass = 0x10;
constexpr uint8_t kSampledOneByOne = 0x11;
constexpr uint8_t kSampledTwoByTwo = 0x22;
constexpr uint8_t kEndOfBlock = 0;
constexpr int kLuminanceOffset = 128;
constexpr int kFractionBits = 14;

// The place in a block of each coefficient, in the order in which they are coded.
constexpr uint8_t kZigZag[BaselineJpegDecoder::kBlockSize] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

int ZeroRun(uint8_t symbol) { return symbol >> 4; }
int CoefficientBits(uint8_t symbol) { return symbol & 0x0F; }

size_t RoundUp(size_t value, size_t multiple) { return (value + multiple - 1) / multiple * multiple; }

// Runs `load` for each of `count` tables, which lie either all in one segment or one in each.
template <typename Load>
bool LoadTables(const std::vector<ByteSpan>& segments, size_t count, Load load) {
  if (segments.size() != 1 && segments.size() != count) return false;
  for (const auto segment : segments) {
    ByteReader in(segment);
    for (size_t i = 0; i < count / segments.size(); ++i) load(in);
    if (!in.ok()) return false;
  }
  return true;
}

// The samples of one minimum coded unit: 1 x 1 or 2 x 2 luminance blocks over one Cb and one Cr block.
struct CodedUnit {
  using Block = std::array<int16_t, BaselineJpegDecoder::kBlockSize>;

  size_t blocks_per_side;
  std::array<Block, 4> luminance = {};
  Block cb = {};
  Block cr = {};

  size_t side() const { return blocks_per_side * kSide; }

  Pixel At(size_t x, size_t y) const {
    const Block& block = luminance[y / kSide * blocks_per_side + x / kSide];
    const size_t chroma = y / blocks_per_side * kSide + x / blocks_per_side;
    return JpegYCbCrToRgb(block[y % kSide * kSide + x % kSide] + kLuminanceOffset, cb[chroma], cr[chroma]);
  }

  void Store(PixelImage& image, size_t left, size_t top) const {
    const size_t width = std::min(side(), image.width() - left);
    const size_t height = std::min(side(), image.height() - top);
    for (size_t y = 0; y < height; ++y) {
      for (size_t x = 0; x < width; ++x) image.row(top + y)[left + x] = At(x, y);
    }
  }
};

}  // namespace

bool JpegSegments::Add(uint8_t marker, ByteSpan payload) {
  if (marker == jpeg::kBaselineFrame) frame = payload;
  if (marker == jpeg::kQuantisationTables) quantisation.push_back(payload);
  if (marker == jpeg::kHuffmanTables) huffman.push_back(payload);
  return quantisation.size() <= kQuantisationTableCount && huffman.size() <= kHuffmanTableCount;
}

ByteSpan ReadJpegSegment(ByteReader& in) {
  // The length counts itself. One below 2 wraps round to more than any file holds.
  return in.Bytes(size_t{in.BigU16()} - sizeof(uint16_t));
}

std::optional<BaselineJpegDecoder> BaselineJpegDecoder::Create(const JpegSegments& segments) {
  BaselineJpegDecoder decoder;
  if (!decoder.LoadFrame(segments.frame) ||
      !LoadTables(segments.quantisation, kQuantisationTableCount,
                  [&](ByteReader& in) { decoder.LoadQuantisationTable(in); }) ||
      !LoadTables(segments.huffman, kHuffmanTableCount,
                  [&](ByteReader& in) { decoder.LoadHuffmanTable(in); })) {
    return std::nullopt;
  }
  decoder.entropy_data_ = segments.scan.subspan(std::min(kScanHeaderSize, segments.scan.size()));
  decoder.restart_interval_ = segments.restart_interval;
  return decoder;
}

bool BaselineJpegDecoder::LoadFrame(ByteSpan frame) {
  ByteReader in(frame);
  in.Skip(1);  // sample precision
  height_ = in.BigU16();
  width_ = in.BigU16();
  if (in.U8() == kComponentCount) {
    std::array<uint8_t, kComponentCount> sampling;
    for (uint8_t& factors : sampling) {
      in.Skip(1);  // component id
      factors = in.U8();
      in.Skip(1);  // quantisation table
    }
    const auto [y, cb, cr] = sampling;
    if (cb == kSampledOneByOne && cr == kSampledOneByOne) {
      blocks_per_side_ = y == kSampledOneByOne ? 1 : y == kSampledTwoByTwo ? 2 : 0;
    }
  }
  return in.ok() &&
         PixelImage::IsValidSize(RoundUp(width_, kLargestUnitSide), RoundUp(height_, kLargestUnitSide));
}

// A table with any other id than 0 or 1, such as one of 16-bit entries, is left out.
void BaselineJpegDecoder::LoadQuantisationTable(ByteReader& in) {
  const uint8_t id = in.U8();
  const auto values = in.Bytes(kBlockSize);
  if (id < tables_.size()) std::copy(values.begin(), values.end(), tables_[id].quantisation.begin());
}

void BaselineJpegDecoder::LoadHuffmanTable(ByteReader& in) {
  const uint8_t class_and_id = in.U8();
  const HuffmanTable table = BuildHuffmanTable(in);
  const size_t id = class_and_id & ~kAcTableClass;
  if (id < tables_.size()) (class_and_id & kAcTableClass ? tables_[id].ac : tables_[id].dc) = table;
}

bool BaselineJpegDecoder::DecodeBlock(JpegBitReader& bits, const Tables& tables, int16_t& predictor,
                                      Block& block) {
  block.fill(0);
  predictor = static_cast<int16_t>(predictor + bits.Coefficient(CoefficientBits(bits.Symbol(tables.dc))));
  block[0] = static_cast<int16_t>(predictor * tables.quantisation[0]);
  for (size_t position = 1; position < kBlockSize; ++position) {
    const uint8_t symbol = bits.Symbol(tables.ac);
    if (symbol == kEndOfBlock) break;
    position += ZeroRun(symbol);
    if (position >= kBlockSize) return false;
    block[kZigZag[position]] =
        static_cast<int16_t>(bits.Coefficient(CoefficientBits(symbol)) * tables.quantisation[position]);
  }

  for (size_t row = 0; row < kSide; ++row) InverseDct8x8(std::span(block).subspan(row * kSide), 1);
  for (size_t column = 0; column < kSide; ++column) InverseDct8x8(std::span(block).subspan(column), kSide);
  return bits.ok();
}

bool BaselineJpegDecoder::Decode(PixelImage& image) const {
  if (blocks_per_side_ == 0) return true;

  struct Predictors {
    int16_t y = 0;
    int16_t cb = 0;
    int16_t cr = 0;
  } predictors;
  JpegBitReader bits(entropy_data_);
  CodedUnit unit{blocks_per_side_};
  size_t units = 0;
  for (size_t top = 0; top < image.height(); top += unit.side()) {
    for (size_t left = 0; left < image.width(); left += unit.side()) {
      for (Block& block : std::span(unit.luminance).first(blocks_per_side_ * blocks_per_side_)) {
        if (!DecodeBlock(bits, tables_[kLuminance], predictors.y, block)) return false;
      }
      if (!DecodeBlock(bits, tables_[kChrominance], predictors.cb, unit.cb)) return false;
      if (!DecodeBlock(bits, tables_[kChrominance], predictors.cr, unit.cr)) return false;
      unit.Store(image, left, top);

      ++units;
      if (restart_interval_ != 0 && units % restart_interval_ == 0 && bits.SkipRestartMarker())
        predictors = {};
    }
  }
  return true;
}

// Lee's recursive algorithm in fixed point. The sums are 64 bits wide, since a damaged file can hold
// coefficients that no encoder produces.
void InverseDct8x8(std::span<int16_t> values, size_t stride) {
  // kSecantN is 1 / (2 cos(N pi / 16)).
  constexpr int64_t kSecant1 = 8352, kSecant2 = 8867, kSecant3 = 9852, kSecant4 = 11585;
  constexpr int64_t kSecant5 = 14745, kSecant6 = 21407, kSecant7 = 41990;
  const auto times = [](int64_t value, int64_t factor) { return value * factor >> kFractionBits; };

  std::array<int64_t, kSide> x;
  for (size_t i = 0; i < kSide; ++i) x[i] = values[i * stride];

  const int64_t low = times(x[0], kSecant4) + times(x[4], kSecant4);
  const int64_t high = times(x[0], kSecant4) - times(x[4], kSecant4);
  const int64_t middle = times(x[2] + x[6], kSecant4);
  const int64_t even_outer = times(x[2] + middle, kSecant2);
  const int64_t even_inner = times(x[2] - middle, kSecant6);
  const std::array even = {low + even_outer, high + even_inner, high - even_inner, low - even_outer};

  const int64_t centre = times(x[3] + x[5], kSecant4);
  const int64_t all = times(x[1] + x[3] + x[5] + x[7], kSecant4);
  const int64_t odd_outer = times(x[1] + x[3] + all, kSecant2);
  const int64_t odd_inner = times(x[1] + x[3] - all, kSecant6);
  const std::array odd = {
      times(x[1] + centre + odd_outer, kSecant1), times(x[1] - centre + odd_inner, kSecant3),
      times(x[1] - centre - odd_inner, kSecant5), times(x[1] + centre - odd_outer, kSecant7)};

  for (size_t i = 0; i < even.size(); ++i) {
    values[i * stride] = static_cast<int16_t>((even[i] + odd[i]) >> 1);
    values[(kSide - 1 - i) * stride] = static_cast<int16_t>((even[i] - odd[i]) >> 1);
  }
}

Pixel JpegYCbCrToRgb(int y, int cb, int cr) {
  constexpr int64_t kRedPerCr = 23400, kGreenPerCb = 5638, kGreenPerCr = 11700, kBluePerCb = 28190;
  const auto channel = [y](int64_t offset) {
    return static_cast<uint8_t>(std::clamp<int64_t>(y + (offset >> kFractionBits), 0, UINT8_MAX));
  };
  return {.Blue = channel((cb * kGreenPerCb >> 3) + cb * kBluePerCb),
          .Green = channel(-cb * kGreenPerCb - cr * kGreenPerCr),
          .Red = channel(cr * kRedPerCr),
          .Reserved = 0};
}

}  // namespace engine
