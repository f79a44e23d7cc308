// JPEG pictures of the graphical setup. The firmware carries no JPEG library, so these go through the
// engine's baseline decoder.
#pragma once

#include <optional>

#include "engine/images/baseline_jpeg.h"
#include "ui/images/image_decoder.h"

namespace ui {

// Finds the segments by scanning the whole file for markers. Nothing unless it is a baseline JFIF file
// without restart intervals.
std::optional<engine::BaselineJpegDecoder> JpegParseMarkers(ByteSpan file);

class CJpegImageDecoder : public ImageDecoder {
 public:
  SkEncodedFormat getFormat() const override { return kJPEG_SkEncodedFormat; }
  bool onDecode(ByteSpan file, SkBitmap& bitmap) const override;
};

}  // namespace ui
