/*
 * Picks a decoder from the first bytes of a file and hands everything that is not JPEG to Skia.
 * The choice is only an expectation, which onDecode checks against the format that the codec
 * itself finds: a GIF gets the BMP decoder and is refused there.
 */
#include "ui/images/image_decoder.h"

#include <algorithm>

#include "SkBitmap.h"
#include "SkCodec.h"
#include "SkStream.h"
#include "ui/images/jpeg_image_decoder.h"

namespace ui {
namespace {

constexpr uint8_t kJpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

bool StartsWith(ByteSpan file, ByteSpan signature) {
  return file.size() >= signature.size() && std::equal(signature.begin(), signature.end(), file.begin());
}

// One of Skia's own codecs.
class SkiaImageDecoder : public ImageDecoder {
 public:
  explicit SkiaImageDecoder(SkEncodedFormat format) : format_(format) {}

  SkEncodedFormat getFormat() const override { return format_; }

  // The stream reads `file` in place, so its bytes must stay valid until the codec is gone at the
  // end of the call.
  bool onDecode(ByteSpan file, SkBitmap& bitmap) const override {
    // The codec owns the stream, also when it cannot be made.
    const std::unique_ptr<SkCodec> codec(
        SkCodec::NewFromStream(new SkMemoryStream(file.data(), file.size())));
    if (!codec || codec->getEncodedFormat() != format_) return false;

    const SkImageInfo& source = codec->getInfo();
    const SkImageInfo wanted = SkImageInfo::MakeN32(
        source.width(), source.height(), source.isOpaque() ? kOpaque_SkAlphaType : kPremul_SkAlphaType,
        source.profileType());
    // The pixels must exist before the codec can write them. Only kSuccess counts, so a file that
    // is cut short gives false, with the bitmap already allocated.
    return bitmap.tryAllocPixels(wanted) &&
           codec->getPixels(wanted, bitmap.getPixels(), bitmap.rowBytes()) == SkCodec::kSuccess;
  }

 private:
  SkEncodedFormat format_;
};

}  // namespace

std::unique_ptr<ImageDecoder> CreateImageDecoder(ByteSpan file) {
  if (StartsWith(file, kJpegSignature)) return std::make_unique<CJpegImageDecoder>();
  return std::make_unique<SkiaImageDecoder>(StartsWith(file, kPngSignature) ? kPNG_SkEncodedFormat
                                                                            : kBMP_SkEncodedFormat);
}

}  // namespace ui
