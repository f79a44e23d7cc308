#include "ui/images/file_stream.h"

#include <algorithm>

#include "embedded/built_in_font.h"
#include "engine/core/driver_instance.h"
#include "uefi/handles.h"
#include "uefi/protocols/loaded_image.h"
#include "uefi/text.h"

namespace ui {
namespace {

constexpr std::string_view kFileScheme = "file://";
constexpr std::string_view kVolumePrefix = "fs";
constexpr std::string_view kVolumeSuffix = ":\\";
constexpr std::string_view kBuiltInFontName = "DroidSans.ttf";

// Takes `prefix`, in either case, off the start of `text`.
bool Consume(std::string_view& text, std::string_view prefix) {
  if (!uefi::EqualsIgnoringCase(text.substr(0, prefix.size()), prefix)) return false;
  text.remove_prefix(prefix.size());
  return true;
}

std::optional<FILE_STREAM> FileHandleOpen(EFI_HANDLE volume, std::string_view path, uint64_t mode) {
  uefi::File file = uefi::File::Root(volume).Open((u'\\' + uefi::ToUcs2(path)).c_str(), mode);
  const std::optional<uefi::FileInfo> info = file.Info();
  if (!info) return std::nullopt;
  return FILE_STREAM(std::move(file), info->size());
}

// Opens "fsN:\PATH".
std::optional<FILE_STREAM> OpenOnNumberedVolume(std::span<const EFI_HANDLE> volumes, std::string_view name,
                                                uint64_t mode) {
  if (!Consume(name, kVolumePrefix)) return std::nullopt;
  const size_t suffix = name.find(kVolumeSuffix);
  if (suffix == name.npos) return std::nullopt;
  const std::optional<uint64_t> number = uefi::ParseUnsigned(name.substr(0, suffix));
  const std::string_view path = name.substr(suffix + kVolumeSuffix.size());
  if (!number || *number >= volumes.size() || path.empty()) return std::nullopt;
  return FileHandleOpen(volumes[*number], path, mode);
}

std::optional<FILE_STREAM> OpenOnAnyVolume(std::string_view path, uint64_t mode) {
  const std::vector<EFI_HANDLE> volumes = uefi::HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>();
  const auto* image = uefi::Get<EFI_LOADED_IMAGE_PROTOCOL>(engine::Handles().image);
  const EFI_HANDLE own_volume = image ? image->DeviceHandle : nullptr;

  if (auto stream = FileHandleOpen(own_volume, path, mode)) return stream;
  if (auto stream = OpenOnNumberedVolume(volumes, path, mode)) return stream;
  for (const EFI_HANDLE volume : volumes) {
    if (volume == own_volume) continue;
    if (auto stream = FileHandleOpen(volume, path, mode)) return stream;
  }
  return std::nullopt;
}

}  // namespace

EFI_STATUS FILE_STREAM::SeekStream(uint64_t offset, Origin origin) {
  if (origin == Origin::kEnd && offset != 0) return file_ ? EFI_UNSUPPORTED : EFI_INVALID_PARAMETER;
  const uint64_t base = origin == Origin::kStart ? 0 : origin == Origin::kCurrent ? position_ : size_;
  if (offset > size_ - base) return file_ ? EFI_NOT_FOUND : EFI_INVALID_PARAMETER;

  const EFI_STATUS status = file_ ? file_.get()->SetPosition(file_.get(), base + offset) : EFI_SUCCESS;
  if (!EFI_ERROR(status)) position_ = base + offset;
  return status;
}

EFI_STATUS FILE_STREAM::ReadStream(MutableByteSpan bytes) {
  if (bytes.size() > size_ - position_) return EFI_END_OF_FILE;

  size_t count = bytes.size();
  if (file_) {
    const EFI_STATUS status = file_.get()->Read(file_.get(), &count, bytes.data());
    if (EFI_ERROR(status)) return status;
  } else {
    std::copy_n(memory_.data() + position_, count, bytes.begin());
  }
  position_ += std::min(count, bytes.size());
  return count == bytes.size() ? EFI_SUCCESS : EFI_END_OF_FILE;
}

std::optional<FILE_STREAM> OpenStream(std::string_view name, uint64_t mode) {
  if (Consume(name, kFileScheme))
    return OpenOnAnyVolume(name, mode & (EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE));
  if (name == kBuiltInFontName) return FILE_STREAM(kBuiltInFont);
  return std::nullopt;
}

}  // namespace ui
