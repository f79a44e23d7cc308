#include "engine/images/jpeg.h"

#include <utility>

#include "engine/images/jpeg_markers.h"

namespace engine {
namespace {

// Progressive, lossless and arithmetic-coded files give themselves away by their other segments.
bool IsBaselineSegment(uint8_t marker) {
  return marker == jpeg::kBaselineFrame || marker == jpeg::kHuffmanTables ||
         marker == jpeg::kQuantisationTables || marker == jpeg::kRestartInterval || jpeg::IsRestart(marker) ||
         (marker >= jpeg::kApplication0 && marker <= jpeg::kComment);
}

}  // namespace

bool HasJpegSignature(ByteSpan file) {
  return file.size() >= 2 && file[0] == jpeg::kMarkerPrefix && file[1] == jpeg::kStartOfImage;
}

std::optional<BaselineJpegDecoder> ParseJpegMarkers(ByteSpan file) {
  if (!HasJpegSignature(file)) return std::nullopt;

  JpegSegments segments;
  ByteReader in(file);
  while (in.U8() == jpeg::kMarkerPrefix) {
    const uint8_t marker = in.U8();
    if (marker == jpeg::kStartOfImage) continue;
    if (marker == jpeg::kStartOfScan || marker == jpeg::kEndOfImage) {
      if (marker == jpeg::kStartOfScan) segments.scan = in.Rest();
      return BaselineJpegDecoder::Create(segments);
    }

    const auto payload = ReadJpegSegment(in);
    if (!in.ok() || !IsBaselineSegment(marker) || !segments.Add(marker, payload)) break;
    if (marker == jpeg::kRestartInterval) segments.restart_interval = ByteReader(payload).BigU16();
  }
  return std::nullopt;
}

EFI_STATUS ConvertJpegToPixels(ByteSpan file, PixelImage& image) {
  const auto decoder = ParseJpegMarkers(file);
  if (!decoder) return EFI_UNSUPPORTED;
  auto pixels = PixelImage::Allocate(decoder->width(), decoder->height());
  if (!pixels) return EFI_OUT_OF_RESOURCES;
  if (!decoder->Decode(*pixels)) return EFI_UNSUPPORTED;
  image = std::move(*pixels);
  return EFI_SUCCESS;
}

}  // namespace engine
