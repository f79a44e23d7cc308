// Decodes each picture once and shares the bitmap. A bitmap stays at its address for the rest of the run.
// A picture that cannot be had gives null, and is tried again at the next request. The pixels of a large
// picture of the firmware's own may be let go while nothing shows it, and are decoded again when needed.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "ui/core/geometry.h"
#include "ui/images/picture.h"

class SkBitmap;

namespace ui {

// The picture in the file that OpenStream finds under `path`.
const SkBitmap* LoadImageByPath(std::string_view path);

// Picture `id` of the package `name`, or for id 0 the firmware-volume file `name`.
const SkBitmap* LoadImageByReference(const EFI_GUID& name, uint16_t id);
const SkBitmap* LoadImageByReference(Picture picture);

// Lets go of the pixels of the large pictures that no layer shows now, to make room for a large task. Their
// bitmaps stay where they are, and a request or RestorePixels decodes them again.
void ReleaseUnshownPictures();
// Gives a picture of the cache back the pixels that ReleaseUnshownPictures took. False if they cannot be
// had now; any other bitmap is left as it is.
bool RestorePixels(const SkBitmap& picture);

// Keeps a copy of raw 32-bit pixels under `key`, in place of what was there. Rows that `pixels` is too
// short for stay transparent.
const SkBitmap* DecodeImageFromMemory(std::span<const uint8_t> pixels, Size size, const EFI_GUID& key);

}  // namespace ui
