#include "ui/images/image_decoder.h"

[[gnu::weak]] std::unique_ptr<ui::ImageDecoder> ui::CreateImageDecoder(std::span<const uint8_t>) {
  struct NoDecoder : ImageDecoder {
    SkEncodedFormat getFormat() const override { return kUnknown_SkEncodedFormat; }
    bool onDecode(std::span<const uint8_t>, SkBitmap&) const override { return false; }
  };
  return std::make_unique<NoDecoder>();
}
