// JPEG files of the POST screens.
#pragma once

#include <optional>

#include "engine/images/baseline_jpeg.h"
#include "engine/images/pixel_image.h"

namespace engine {

bool HasJpegSignature(ByteSpan file);

// Walks the file's segments up to its scan. Nothing for a file that is not baseline JPEG.
std::optional<BaselineJpegDecoder> ParseJpegMarkers(ByteSpan file);

// EFI_UNSUPPORTED for a file that is damaged or of another kind, or EFI_OUT_OF_RESOURCES.
EFI_STATUS ConvertJpegToPixels(ByteSpan file, PixelImage& image);

}  // namespace engine
