#include "board/flash/authenticode.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "board/flash/signing_key.h"
#include "tests/fake_firmware/bytes.h"
#include "tests/support/paths.h"

namespace {

ByteVector Sample(const std::string& name) {
  return fake::ReadHostFile(fake::SourcePath("tests/signatures/" + name));
}

bool IsAccepted(ByteSpan image) {
  static const ByteVector certificate = Sample("maker.der");
  return board::HasAuthenticodeSignature(image, certificate);
}

// In the samples.
constexpr size_t kChecksum = 0x98;
constexpr size_t kCertificateDirectory = 0xE8;
constexpr size_t kImageSize = 0x400;

board::Digest ImageDigest(ByteSpan image) {
  return board::Sha256({image.first(kChecksum), image.first(kCertificateDirectory).subspan(kChecksum + 4),
                        image.first(kImageSize).subspan(kCertificateDirectory + 8)});
}

TEST(Authenticode, OnlyTheMakersSignatureCounts) {
  EXPECT_TRUE(IsAccepted(Sample("by_maker.efi")));
  EXPECT_FALSE(IsAccepted(Sample("by_stranger.efi")));
  EXPECT_FALSE(IsAccepted(Sample("unsigned.efi")));
}

TEST(Authenticode, EveryByteButTheChecksumIsCovered) {
  const ByteVector genuine = Sample("by_maker.efi");
  for (size_t offset = 0; offset < kImageSize; ++offset) {
    ByteVector image = genuine;
    image[offset] ^= 1;
    EXPECT_EQ(IsAccepted(image), offset >= kChecksum && offset < kChecksum + 4) << offset;
  }
  for (size_t size = 0; size < genuine.size(); ++size)
    EXPECT_FALSE(IsAccepted(ByteSpan(genuine).first(size)));
  EXPECT_FALSE(IsAccepted(ByteWriter().Bytes(genuine).Zeros(8).bytes()));
}

TEST(Authenticode, SignatureCannotBeGivenTheDigestOfOtherCode) {
  ByteVector image = Sample("by_maker.efi");
  const auto stored = std::ranges::search(image, ImageDigest(image));
  ASSERT_FALSE(stored.empty());
  image[kImageSize - 1] ^= 1;
  std::ranges::copy(ImageDigest(image), stored.begin());
  EXPECT_FALSE(IsAccepted(image));
}

}  // namespace
