// Both JPEG marker parsers, the POST logo's and the graphical setup's, and the decoder behind them.
#include "engine/images/jpeg.h"
#include "ui/images/jpeg_image_decoder.h"

namespace {

// A few bytes can ask for gigabytes. The firmware refuses those; the fuzzer would take them for a fault.
constexpr size_t kMostPixels = 1 << 18;

void Decode(const std::optional<engine::BaselineJpegDecoder>& decoder) {
  if (!decoder || decoder->width() * decoder->height() > kMostPixels) return;
  auto image = engine::PixelImage::Allocate(decoder->width(), decoder->height());
  decoder->Decode(image.value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Decode(engine::ParseJpegMarkers({data, size}));
  Decode(ui::JpegParseMarkers({data, size}));
  return 0;
}
