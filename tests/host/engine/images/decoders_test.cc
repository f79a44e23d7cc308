/*
 * Decodes small BMP and JPEG pictures and compares them pixel by pixel with a computed pattern, a
 * reference picture or a second decoding. Decoded picks the converter by the file's signature, and
 * Difference turns two images into one number that a test holds against its tolerance. Altered
 * files are made in memory: Patched overwrites one header field in a copy, and other tests rebuild
 * or cut a file. The last test feeds the scaler a hand-made image instead of a file. The tests
 * share no state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "engine/images/bmp.h"
#include "engine/images/jpeg.h"
#include "engine/images/jpeg_markers.h"
#include "tests/support/test_pictures.h"

namespace engine {
namespace {

// Places in a BMP header.
constexpr size_t kPixelOffset = 10, kWidth = 18, kHeight = 22, kBits = 28, kCompression = 30, kPalette = 54;

// Gives 0xRRGGBB without the fourth byte, the layout that PatternColour's values are compared in.
uint32_t Rgb(Pixel pixel) { return pixel.Red << 16 | pixel.Green << 8 | pixel.Blue; }

PixelImage Decoded(ByteSpan file) {
  PixelImage image;
  // Whatever lacks the BMP signature goes to the JPEG converter. EXPECT does not stop the test, so
  // after a failure the caller goes on with whatever the image holds.
  EXPECT_EQ(HasBmpSignature(file) ? ConvertBmpToPixels(file, image) : ConvertJpegToPixels(file, image),
            EFI_SUCCESS);
  return image;
}

// The largest difference in any channel of any pixel.
int Difference(const PixelImage& a, const PixelImage& b) {
  // Two channels differ by 255 at most, so 256 fails every tolerance and a wrong size cannot pass
  // for a close match.
  if (a.width() != b.width() || a.height() != b.height()) return 256;
  int largest = 0;
  for (size_t i = 0; i < a.width() * a.height(); ++i) {
    for (const auto channel : {&Pixel::Blue, &Pixel::Green, &Pixel::Red}) {
      largest = std::max(largest, std::abs(a.data()[i].*channel - b.data()[i].*channel));
    }
  }
  return largest;
}

// The file is taken by value, so the caller's copy stays intact. The type of `value` decides how
// many bytes are overwritten, which is why callers spell out uint16_t or uint32_t.
ByteVector Patched(ByteVector file, size_t offset, auto value) {
  uefi::StoreBytes(file, offset, BytesOf(value));
  return file;
}

TEST(Bmp, DecodesEveryDepthThatTheEncoderWrites) {
  // Ten pixels make rows of 2, 10, 30 and 40 bytes. BMP pads rows to a multiple of four, so the
  // first three depths also check that the padding is skipped.
  for (const std::string bits : {"1", "8", "24", "32"}) {
    const PixelImage image = Decoded(TestPicture("pattern_" + bits + ".bmp"));
    ASSERT_EQ(image.width(), 10u);
    ASSERT_EQ(image.height(), 3u);
    for (size_t y = 0; y < 3; ++y) {
      for (size_t x = 0; x < 10; ++x) {
        // The 1-bit picture is white where x + y divides by three: (2, 1) is white, (1, 0) is
        // black.
        const uint32_t expected = bits != "1" ? PatternColour(x, y) : (x + y) % 3 == 0 ? 0xFFFFFF : 0;
        EXPECT_EQ(Rgb(image.row(y)[x]), expected) << bits << " bits at " << x << ", " << y;
      }
    }
  }
}

// The same picture with a longer info header, as newer encoders write it, and its palette behind that.
ByteVector WithInfoHeaderOf(const ByteVector& file, uint32_t info_size) {
  constexpr size_t kFileHeaderSize = 14, kInfoSize = 14, kFileSize = 2;
  // The plain info header has 54 - 14 = 40 bytes, so a header of 108 adds 68 and one of 124 adds
  // 84. An info_size below 40 would wrap around.
  const size_t extra = info_size - (kPalette - kFileHeaderSize);
  ByteVector longer(file.begin(), file.begin() + kPalette);
  // The filler makes a decoder that still looks for the palette at byte 54 read 0xEE as colours.
  longer.insert(longer.end(), extra, 0xEE);
  longer.insert(longer.end(), file.begin() + kPalette, file.end());
  const auto field = [&file](size_t offset) { return ByteReader(file).Seek(offset).U32(); };
  longer = Patched(std::move(longer), kInfoSize, info_size);
  // The sum is a size_t. Without the cast Patched would store eight bytes and overwrite the fields
  // behind this one.
  longer = Patched(std::move(longer), kFileSize, static_cast<uint32_t>(field(kFileSize) + extra));
  return Patched(std::move(longer), kPixelOffset, static_cast<uint32_t>(field(kPixelOffset) + extra));
}

TEST(Bmp, FindsThePaletteBehindAnInfoHeaderOfAnySize) {
  constexpr uint32_t kVersion4 = 108, kVersion5 = 124;
  // Of the depths used here, these two have a palette to find.
  for (const std::string bits : {"1", "8"}) {
    const ByteVector file = TestPicture("pattern_" + bits + ".bmp");
    for (const uint32_t info_size : {kVersion4, kVersion5}) {
      EXPECT_EQ(Difference(Decoded(WithInfoHeaderOf(file, info_size)), Decoded(file)), 0)
          << bits << " bits, header of " << info_size;
    }
  }
}

TEST(Bmp, TakesTheHighNibbleFirst) {
  // Read as nibbles, the bottom row's bytes 0x14 0x15 are the palette entries 1, 4, 1 and 5.
  const PixelImage image =
      Decoded(Patched(Patched(TestPicture("pattern_8.bmp"), kBits, uint16_t{4}), kWidth, uint32_t{3}));
  // BMP stores the bottom row first, so row 2 comes from the first pixel bytes. Palette entry n is
  // the pattern's n-th pixel counted from the top left, hence entry 4 is PatternColour(4, 0). The
  // fourth nibble lies beyond the width of 3.
  EXPECT_EQ(Rgb(image.row(2)[0]), PatternColour(1, 0));
  EXPECT_EQ(Rgb(image.row(2)[1]), PatternColour(4, 0));
  EXPECT_EQ(Rgb(image.row(2)[2]), PatternColour(1, 0));
}

TEST(Bmp, RefusesHeadersThatLie) {
  const ByteVector file = TestPicture("pattern_8.bmp");
  ByteVector index_beyond_file = file;
  // A row is ten pixels and two bytes of padding, so the third byte from the end is the last pixel
  // of the top row.
  index_beyond_file[file.size() - 3] = 0xFF;
  // A height of 4 asks for one row more than the file holds, and -3 means rows stored top down.
  // 0x10000 squared is 2^32, which becomes 0 in 32 bits, and 0xFFFFFFF0 wraps as soon as a little
  // is added to it. The last case ends one byte before the headers do.
  const ByteVector cases[] = {
      Patched(file, kWidth, uint32_t{0}),
      Patched(file, kHeight, uint32_t{4}),
      Patched(file, kHeight, int32_t{-3}),
      Patched(Patched(file, kWidth, uint32_t{0x10000}), kHeight, uint32_t{0x10000}),
      Patched(file, kPixelOffset, uint32_t{0xFFFFFFF0}),
      Patched(file, kBits, uint16_t{16}),
      Patched(file, kCompression, uint32_t{1}),
      index_beyond_file,
      ByteVector(file.begin(), file.begin() + kPalette - 1),
  };
  for (const ByteVector& damaged : cases) {
    PixelImage image;
    EXPECT_EQ(ConvertBmpToPixels(damaged, image), EFI_UNSUPPORTED) << &damaged - cases;
  }
}

TEST(Jpeg, MatchesTheEncodersOwnDecoder) {
  // The transform rounds down at every step, the colour constants are up to 2 % off the standard's, and
  // chroma is not interpolated.
  EXPECT_LE(Difference(Decoded(TestPicture("photo_444.jpg")), Decoded(TestPicture("photo_444_decoded.bmp"))),
            12);
  EXPECT_LE(Difference(Decoded(TestPicture("photo_420.jpg")), Decoded(TestPicture("photo_420_decoded.bmp"))),
            14);
}

// Both sides pass through the same decoder, so its rounding cancels out and the match must be
// exact. At a restart marker the decoder has to drop leftover bits and reset its DC predictions.
TEST(Jpeg, RestartMarkersChangeNoPixel) {
  EXPECT_EQ(Difference(Decoded(TestPicture("photo_restarts.jpg")), Decoded(TestPicture("photo_420.jpg"))), 0);
}

// Rebuilds the file with one segment for all quantisation tables and one for all Huffman tables.
// The frame header is copied when it is met and so lands before the tables, which is allowed as
// long as they precede the scan. Other segments are dropped.
TEST(Jpeg, TakesAllTablesOfAKindFromOneSegment) {
  const ByteVector file = TestPicture("photo_420.jpg");
  ByteReader in(file);
  ByteWriter merged;
  // The start-of-image marker is two bytes and has no length, so it is copied before the segment
  // loop.
  merged.Bytes(in.Bytes(2));
  ByteWriter quantisation, huffman;
  const auto write = [&](uint8_t marker, ByteSpan payload) {
    // A JPEG segment's length is big-endian and counts its own two bytes, hence the + 2.
    merged.U8(jpeg::kMarkerPrefix).U8(marker).BigU16(payload.size() + 2).Bytes(payload);
  };
  // Skip(1) passes the 0xFF before the marker code. The loop ends with the reader just behind the
  // start-of-scan code, so that marker is written again below and Rest() supplies its length,
  // header and data.
  for (uint8_t marker; (marker = in.Skip(1).U8()) != jpeg::kStartOfScan;) {
    const ByteSpan payload = ReadJpegSegment(in);
    if (marker == jpeg::kQuantisationTables) quantisation.Bytes(payload);
    if (marker == jpeg::kHuffmanTables) huffman.Bytes(payload);
    if (marker == jpeg::kBaselineFrame) write(marker, payload);
  }
  write(jpeg::kQuantisationTables, quantisation.bytes());
  write(jpeg::kHuffmanTables, huffman.bytes());
  merged.U8(jpeg::kMarkerPrefix).U8(jpeg::kStartOfScan).Bytes(in.Rest());
  EXPECT_EQ(Difference(Decoded(merged.bytes()), Decoded(file)), 0);
}

TEST(Jpeg, AnotherSamplingGivesABlackPicture) {
  // An unsupported sampling still counts as success, because Decoded expects EFI_SUCCESS.
  // Difference also checks that the black picture has the file's size, 37 by 21.
  EXPECT_EQ(Difference(Decoded(TestPicture("photo_422.jpg")), *PixelImage::Allocate(37, 21)), 0);
}

TEST(Jpeg, RefusesProgressiveAndTruncatedFiles) {
  PixelImage image;
  EXPECT_EQ(ConvertJpegToPixels(TestPicture("photo_progressive.jpg"), image), EFI_UNSUPPORTED);

  const ByteVector file = TestPicture("photo_420.jpg");
  constexpr size_t kEndMarkerSize = 2;
  // Tries every prefix from the empty file up to one that lacks the last byte before the end
  // marker. A file without just the end marker is not tried, as its picture data is complete.
  for (size_t size = 0; size < file.size() - kEndMarkerSize; ++size) {
    ASSERT_EQ(ConvertJpegToPixels(ByteVector(file.begin(), file.begin() + size), image), EFI_UNSUPPORTED)
        << size;
  }
}

TEST(ScaleImageBilinear, InterpolatesAndRepeatsTheLastRowAndColumn) {
  // The channels not set below are taken to be zero, so the expected values rest on Allocate
  // handing out a black image.
  auto source = PixelImage::Allocate(2, 2);
  source->row(0)[1].Red = 200;
  source->row(1)[0].Green = 100;
  auto scaled = PixelImage::Allocate(4, 4);
  ScaleImageBilinear(*source, *scaled);
  // Doubling the size steps half a source pixel at a time. Column 1 lies at 0.5, between red 0 and
  // 200, giving 100. At (1, 1) all four pixels count a quarter: red 200 / 4 = 50, green 100 / 4 =
  // 25. Column 3 lies at 1.5, past the last column, which is repeated and stays 200.
  EXPECT_EQ(Rgb(scaled->row(0)[1]), 100u << 16);
  EXPECT_EQ(Rgb(scaled->row(1)[1]), 50u << 16 | 25 << 8);
  EXPECT_EQ(Rgb(scaled->row(0)[3]), 200u << 16);
  EXPECT_EQ(Rgb(scaled->row(3)[0]), 100u << 8);
}

}  // namespace
}  // namespace engine
