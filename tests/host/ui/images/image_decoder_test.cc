/*
 * Checks that the decoder chosen from a file's bytes produces the right pixels for BMP, PNG and
 * JPEG pictures and refuses JPEG data it cannot handle. Decode picks the decoder and runs it on
 * the same bytes, and the tests compare single pixels with known colours or with a reference
 * bitmap. Several bad files are made in memory by damaging a copy of a good photo.
 */
#include "ui/images/image_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "SkBitmap.h"
#include "SkColorPriv.h"
#include "tests/support/test_pictures.h"

namespace ui {
namespace {

bool Decode(const ByteVector& file, SkBitmap& bitmap) {
  return CreateImageDecoder(file)->onDecode(file, bitmap);
}

TEST(ImageDecoder, DecodesBmpAndPremultipliedPng) {
  SkBitmap bitmap;
  ASSERT_TRUE(Decode(TestPicture("pattern_24.bmp"), bitmap));
  EXPECT_EQ(bitmap.getColor(9, 1), 0xFF000000 | PatternColour(9, 1));
  ASSERT_TRUE(Decode(TestPicture("pattern.png"), bitmap));
  // Reads the stored word, because getColor would undo the premultiplication; each channel is
  // therefore at most the alpha of 128.
  EXPECT_EQ(*bitmap.getAddr32(8, 1), SkPackARGB32(128, 100, 50, 4));
}

TEST(ImageDecoder, DecodesJpegToAnOpaqueBitmapOfItsOwnSize) {
  const ByteVector file = TestPicture("photo_420.jpg");
  EXPECT_EQ(CreateImageDecoder(file)->getFormat(), kJPEG_SkEncodedFormat);
  SkBitmap bitmap, expected;
  ASSERT_TRUE(Decode(file, bitmap));
  ASSERT_TRUE(Decode(TestPicture("photo_420_decoded.bmp"), expected));
  ASSERT_EQ(bitmap.dimensions(), expected.dimensions());
  EXPECT_TRUE(bitmap.isOpaque());
  EXPECT_NEAR(SkColorGetR(bitmap.getColor(36, 0)), SkColorGetR(expected.getColor(36, 0)), 10);
  EXPECT_NEAR(SkColorGetB(bitmap.getColor(0, 20)), SkColorGetB(expected.getColor(0, 20)), 10);

  ASSERT_TRUE(Decode(TestPicture("photo_422.jpg"), bitmap));
  EXPECT_EQ(bitmap.getColor(5, 5), SK_ColorBLACK);
}

// Returns 0 when there is no such marker. That cannot be mistaken for a hit, since a JPEG starts
// with FF D8.
size_t FrameHeaderAt(const ByteVector& file) {
  constexpr uint8_t kBaselineFrame = 0xC0;
  for (size_t i = 0; i + 1 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == kBaselineFrame) return i;
  }
  return 0;
}

// A frame whose height and width (big-endian, five bytes into the header) are all `byte`.
ByteVector WithFrameSize(ByteVector file, uint8_t byte) {
  const size_t frame = FrameHeaderAt(file);
  // Marker (2 bytes), length (2) and precision (1) come before the two 16-bit sizes.
  std::fill_n(file.begin() + static_cast<std::ptrdiff_t>(frame) + 5, 4, byte);
  return file;
}

TEST(ImageDecoder, RefusesWhatItCannotRead) {
  const ByteVector photo = TestPicture("photo_420.jpg");
  ASSERT_NE(FrameHeaderAt(photo), 0u);
  ByteVector cut_scan(photo.begin(), photo.begin() + static_cast<std::ptrdiff_t>(photo.size() / 2));
  // The end marker is put back so that only the missing scan data can cause the refusal.
  cut_scan.insert(cut_scan.end(), {0xFF, 0xD9});
  ByteVector not_jfif = TestPicture("photo_420.jpg");
  // Byte 6 is the J of the JFIF identifier.
  not_jfif[6] = 'X';
  ByteVector without_end = TestPicture("photo_420.jpg");
  without_end.pop_back();
  const ByteVector cases[] = {TestPicture("photo_progressive.jpg"),
                              TestPicture("photo_restarts.jpg"),
                              not_jfif,
                              without_end,
                              WithFrameSize(photo, 0xFF),
                              WithFrameSize(photo, 0),
                              cut_scan,
                              ByteVector(100, 'x'),
                              {}};
  for (const ByteVector& file : cases) {
    SkBitmap bitmap;
    EXPECT_FALSE(Decode(file, bitmap)) << &file - cases;
  }
}

}  // namespace
}  // namespace ui
