#include "ui/images/image_cache.h"

// Like every other failed allocation of a small record, one of the hash tables' stops the machine.
#define uthash_fatal(message) std::abort()
#include <uthash.h>

#include <algorithm>
#include <cstdlib>

#include "SkBitmap.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "ui/images/file_stream.h"
#include "ui/images/image_decoder.h"

namespace ui {
namespace {

constexpr size_t kMaxPictureFileSize = 16 << 20;

// Two runs of picture numbers both stand for the members of one group of the picture service.
struct GroupedRun {
  uint16_t first;
  uint16_t last;
};
constexpr uint16_t kPictureGroup = 28;
constexpr GroupedRun kGroupedRuns[] = {{2385, 2414}, {2415, 2444}};

// Bitmaps by the bytes of a key. Nothing is ever taken out, since views point to the bitmaps.
class BitmapTable {
 public:
  SkBitmap* Find(ByteSpan key) const {
    Entry* entry = nullptr;
    HASH_FIND(hh, entries_, key.data(), key.size(), entry);
    return entry ? &entry->bitmap : nullptr;
  }

  const SkBitmap* Store(ByteSpan key, const SkBitmap& bitmap) {
    SkBitmap* kept = Find(key);
    if (!kept) {
      Entry* entry = new Entry{ToVector(key), {}, {}};
      HASH_ADD_KEYPTR(hh, entries_, entry->key.data(), entry->key.size(), entry);
      kept = &entry->bitmap;
    }
    *kept = bitmap;
    kept->lockPixels();  // A copy shares the pixels, but cannot be read until it is locked.
    return kept;
  }

  const SkBitmap* FindOrLoad(ByteSpan key, auto load) {
    if (const SkBitmap* known = Find(key)) return known;
    const std::optional<SkBitmap> loaded = load();
    return loaded ? Store(key, *loaded) : nullptr;
  }

 private:
  struct Entry {
    ByteVector key;
    SkBitmap bitmap;
    UT_hash_handle hh;
  };

  Entry* entries_ = nullptr;
};

// Lives as long as the driver, since a bitmap stays at its address for the rest of the run.
struct ImageCache {
  BitmapTable by_path;
  BitmapTable by_number;  // of whichever package was asked first
  BitmapTable by_name;
};

ImageCache& Cache() {
  static auto& cache = *new ImageCache;
  return cache;
}

std::optional<SkBitmap> Decode(ByteSpan file) {
  SkBitmap bitmap;
  if (!CreateImageDecoder(file)->onDecode(file, bitmap)) return std::nullopt;
  return bitmap;
}

std::optional<SkBitmap> LoadImageFile(std::string_view path) {
  std::optional<FILE_STREAM> stream = OpenStream(path);
  if (!stream || stream->size() > kMaxPictureFileSize) return std::nullopt;
  std::optional<uefi::Buffer> file = uefi::Buffer::Allocate(stream->size());
  if (!file || EFI_ERROR(stream->ReadStream(*file))) return std::nullopt;
  return Decode(*file);
}

std::optional<SkBitmap> LoadPictureFromFirmwareVolume(const EFI_GUID& name) {
  const std::optional<uefi::Buffer> file = uefi::FindSection(name, EFI_SECTION_RAW);
  return file ? Decode(*file) : std::nullopt;
}

std::optional<SkBitmap> LoadPictureById(const EFI_GUID& package, uint16_t number) {
  const auto* service = uefi::Locate<PICTURE_RESOURCE_PROTOCOL>();
  if (!service) return std::nullopt;

  const uint8_t* data = nullptr;
  size_t size = 0;
  const GroupedRun* run = std::ranges::find_if(
      kGroupedRuns, [number](GroupedRun run) { return number >= run.first && number <= run.last; });
  const EFI_STATUS status =
      run == std::end(kGroupedRuns)
          ? service->ReadPicture(&package, number, &data, &size)
          : service->ReadGroupedPicture(&package, number, kPictureGroup, number - run->first, &data, &size);
  if (status != EFI_SUCCESS || !data) return std::nullopt;
  return Decode({data, size});
}

}  // namespace

const SkBitmap* LoadImageByPath(std::string_view path) {
  return Cache().by_path.FindOrLoad(ElementBytes(path), [&] { return LoadImageFile(path); });
}

const SkBitmap* LoadImageByReference(const EFI_GUID& name, uint16_t id) {
  if (id == 0)
    return Cache().by_name.FindOrLoad(BytesOf(name), [&] { return LoadPictureFromFirmwareVolume(name); });
  return Cache().by_number.FindOrLoad(BytesOf(id), [&] { return LoadPictureById(name, id); });
}

const SkBitmap* LoadImageByReference(Picture picture) {
  return picture ? LoadImageByReference(*picture.source, picture.id) : nullptr;
}

const SkBitmap* DecodeImageFromMemory(std::span<const uint8_t> pixels, Size size, const EFI_GUID& key) {
  SkBitmap bitmap;
  if (pixels.empty() || size.width <= 0 || size.height <= 0) return nullptr;
  if (!bitmap.tryAllocN32Pixels(size.width, size.height)) return nullptr;
  bitmap.eraseColor(SK_ColorTRANSPARENT);
  std::copy_n(pixels.begin(), std::min(pixels.size(), bitmap.getSize()),
              static_cast<uint8_t*>(bitmap.getPixels()));
  return Cache().by_name.Store(BytesOf(key), bitmap);
}

}  // namespace ui
