#include "ui/images/image_cache.h"

// Like every other failed allocation of a small record, one of the hash tables' stops the machine.
#define uthash_fatal(message) std::abort()
#include <uthash.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "SkBitmap.h"
#include "SkPixelRef.h"
#include "uefi/firmware_volume.h"
#include "uefi/handles.h"
#include "ui/images/file_stream.h"
#include "ui/images/image_decoder.h"

namespace ui {
namespace {

constexpr size_t kMaxPictureFileSize = 16 << 20;
// A third of a screen's pixels and more: the backgrounds of whole pages, which are shown one at a time.
constexpr size_t kReleasableSize = 1 << 20;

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

  // A bitmap without pixels is one whose pixels were let go.
  const SkBitmap* FindOrLoad(ByteSpan key, auto load) {
    if (const SkBitmap* known = Find(key); known && !known->isNull()) return known;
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

// A large picture that can be read again from the firmware's own store.
struct Releasable {
  SkBitmap* bitmap;
  EFI_GUID name;
  uint16_t id;
};

// Lives as long as the driver, since a bitmap stays at its address for the rest of the run.
struct ImageCache {
  BitmapTable by_path;
  BitmapTable by_number;  // of whichever package was asked first
  BitmapTable by_name;
  std::vector<Releasable> releasable;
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
  BitmapTable& table = id == 0 ? Cache().by_name : Cache().by_number;
  const ByteSpan key = id == 0 ? BytesOf(name) : BytesOf(id);
  const SkBitmap* picture = table.FindOrLoad(
      key, [&] { return id == 0 ? LoadPictureFromFirmwareVolume(name) : LoadPictureById(name, id); });
  if (!picture || picture->getSize() < kReleasableSize) return picture;

  std::vector<Releasable>& releasable = Cache().releasable;
  if (std::ranges::none_of(releasable, [&](const Releasable& known) { return known.bitmap == picture; }))
    releasable.push_back({table.Find(key), name, id});
  return picture;
}

const SkBitmap* LoadImageByReference(Picture picture) {
  return picture ? LoadImageByReference(*picture.source, picture.id) : nullptr;
}

// A layer that shows a picture shares its pixels, so the cache's own reference is then not the only one.
void ReleaseUnshownPictures() {
  for (const Releasable& picture : Cache().releasable) {
    const SkPixelRef* pixels = picture.bitmap->pixelRef();
    if (pixels && pixels->unique()) picture.bitmap->setPixelRef(nullptr);
  }
}

bool RestorePixels(const SkBitmap& picture) {
  if (!picture.isNull()) return true;
  for (const Releasable& released : Cache().releasable) {
    if (released.bitmap == &picture) return LoadImageByReference(released.name, released.id) != nullptr;
  }
  return false;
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
