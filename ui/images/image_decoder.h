// Picture files to Skia bitmaps: PNG and BMP through Skia's codecs, JPEG through our own decoder.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "SkEncodedFormat.h"

class SkBitmap;

namespace ui {

// Decodes the picture files of one format.
class ImageDecoder {
 public:
  virtual ~ImageDecoder() = default;

  virtual SkEncodedFormat getFormat() const = 0;

  // Allocates `bitmap` as premultiplied N32 and fills it. False for a file that cannot be decoded.
  virtual bool onDecode(std::span<const uint8_t> file, SkBitmap& bitmap) const = 0;
};

// Picks the decoder by the file's signature. Never null: what is neither JPEG nor PNG is taken for
// a BMP, and rejected when it is decoded.
std::unique_ptr<ImageDecoder> CreateImageDecoder(std::span<const uint8_t> file);

}  // namespace ui
