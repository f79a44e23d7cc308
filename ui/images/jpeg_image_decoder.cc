/*
 * Turns a JPEG file into an opaque bitmap. The marker scan collects the segments, the engine
 * decodes them into an image of its own, and the rows are then repacked in Skia's channel order.
 * The bitmap is allocated last, so a file that fails to decode leaves it untouched.
 */
#include "ui/images/jpeg_image_decoder.h"

#include <algorithm>

#include "SkBitmap.h"
#include "SkColorPriv.h"
#include "engine/images/jpeg_markers.h"

namespace ui {
namespace {

namespace jpeg = engine::jpeg;

// The array includes the terminating zero, so five bytes are compared.
constexpr uint8_t kJfifIdentifier[] = "JFIF";

ByteSpan PayloadOf(ByteSpan segment) {
  ByteReader in(segment);
  return engine::ReadJpegSegment(in);
}

bool IsJfifHeader(ByteSpan payload) {
  return payload.size() >= std::size(kJfifIdentifier) &&
         std::equal(std::begin(kJfifIdentifier), std::end(kJfifIdentifier), payload.begin());
}

}  // namespace

// Only an end-of-image marker yields a decoder, and only if a JFIF header came before it. A file
// that runs out first gives nothing.
std::optional<engine::BaselineJpegDecoder> JpegParseMarkers(ByteSpan file) {
  engine::JpegSegments segments;
  bool is_jfif = false;
  for (size_t at = 0; at + 1 < file.size(); ++at) {
    if (file[at] != jpeg::kMarkerPrefix) continue;
    const uint8_t marker = file[at + 1];
    const ByteSpan rest = file.subspan(at + 2);
    switch (marker) {
      case jpeg::kApplication0:
        // Or-ed, so that a later segment of the same marker with other contents does not undo the
        // match.
        is_jfif |= IsJfifHeader(PayloadOf(rest));
        break;
      case jpeg::kStartOfScan:
        segments.scan = rest;
        // The length in a scan header does not cover the coded data after it, so the span runs to
        // the end of the file.
        break;
      case jpeg::kEndOfImage:
        return is_jfif ? engine::BaselineJpegDecoder::Create(segments) : std::nullopt;
      case jpeg::kRestartInterval:
        return std::nullopt;
      default:
        if (!segments.Add(marker, PayloadOf(rest))) return std::nullopt;
    }
  }
  return std::nullopt;
}

bool CJpegImageDecoder::onDecode(ByteSpan file, SkBitmap& bitmap) const {
  const auto decoder = JpegParseMarkers(file);
  if (!decoder) return false;
  auto image = engine::PixelImage::Allocate(decoder->width(), decoder->height());
  if (!image || !decoder->Decode(*image)) return false;

  const int width = static_cast<int>(image->width());
  const int height = static_cast<int>(image->height());
  if (!bitmap.tryAllocN32Pixels(width, height, /*isOpaque=*/true)) return false;
  for (int y = 0; y < height; ++y) {
    const auto row = image->row(y);
    std::transform(row.begin(), row.end(), bitmap.getAddr32(0, y), [](engine::Pixel pixel) {
      return SkPackARGB32(SK_AlphaOPAQUE, pixel.Red, pixel.Green, pixel.Blue);
    });
  }
  return true;
}

}  // namespace ui
