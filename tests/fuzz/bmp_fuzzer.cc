// The BMP decoder of the POST screens, to which a logo is outside input.
#include "engine/images/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::PixelImage image;
  engine::ConvertBmpToPixels({data, size}, image);
  return 0;
}
