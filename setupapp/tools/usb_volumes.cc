#include "setupapp/tools/usb_volumes.h"

#include <algorithm>

#include "engine/strings/format.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/text.h"

namespace setupapp {
namespace {

constexpr uint64_t kMebibyte = 1 << 20;
constexpr uint64_t kReadWrite = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;
constexpr uint64_t kCreate = kReadWrite | EFI_FILE_MODE_CREATE;
// Enough for a user who saves again and again within a second, and a bound on a volume that answers wrongly.
constexpr unsigned kMaxNameTries = 100;

// An optical drive does not count, since nothing can be saved to it.
bool IsUsbDrive(EFI_HANDLE handle) {
  const auto path = uefi::DevicePath::Of(handle);
  bool is_usb = false;
  for (const uefi::PathNode& node : path.Nodes()) {
    if (node.Is(MEDIA_DEVICE_PATH, MEDIA_CDROM_DP)) return false;
    if (node.type != MESSAGING_DEVICE_PATH) continue;
    if (node.subtype != MSG_USB_DP) break;
    is_usb = true;
  }
  return is_usb;
}

void AddVolume(USB_VOLUME_TABLE& table, EFI_HANDLE handle) {
  const std::u16string name = engine::FormatText(u"fs%d:\\", table.volumes.size());
  Volume volume = {handle, IsUsbDrive(handle), name, name};
  Volume usb_volume = volume;
  if (const auto info = uefi::File::Root(handle).Volume()) {
    const uint64_t size = info->header.VolumeSize / kMebibyte;
    volume.description = engine::FormatText(u"%s [%ld MB]", name, size);
    usb_volume.description = engine::FormatText(u"fs%d:\\ [USB %ld MB]", table.usb_volumes.size(), size);
  }
  if (volume.is_usb) table.usb_volumes.push_back(std::move(usb_volume));
  table.volumes.push_back(std::move(volume));
}

// The user may pull a drive while its list is shown, and its handle goes with it.
bool IsStillPlugged(EFI_HANDLE volume) {
  const std::vector<EFI_HANDLE> volumes = uefi::HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>();
  return std::ranges::find(volumes, volume) != volumes.end();
}

// Writes the whole content of a file.
using Filler = std::function<EFI_STATUS(uefi::File&)>;

// Only for a file that was created here a moment ago, since one that cannot be filled is deleted again.
WriteResult FillNewFile(uefi::File& file, const Filler& fill) {
  if (file.status() == EFI_VOLUME_FULL) return WriteResult::kNotWritten;
  if (!file) return WriteResult::kNotCreated;
  if (!EFI_ERROR(fill(file))) return WriteResult::kWritten;
  file.Delete();
  return WriteResult::kNotWritten;
}

WriteResult WriteFile(const USB_VOLUME_TABLE& table, std::u16string_view path, const Filler& fill) {
  uefi::File old = OpenUsbFile(table, path, kReadWrite);
  if (old.status() == EFI_NOT_FOUND) {
    uefi::File file = OpenUsbFile(table, path, kCreate);
    return FillNewFile(file, fill);
  }
  const auto before = old.Info();
  if (!before || before->IsDirectory()) return WriteResult::kNotCreated;

  // The old file goes only when its successor is whole. Should the last step fail, the successor stays.
  const auto successor_path = UnusedPath(table, path, u".new");
  if (!successor_path) return WriteResult::kNotCreated;
  uefi::File successor = OpenUsbFile(table, *successor_path, kCreate);
  if (const WriteResult result = FillNewFile(successor, fill); result != WriteResult::kWritten) return result;
  old.Delete();
  return EFI_ERROR(successor.Rename(before->name)) ? WriteResult::kNotWritten : WriteResult::kWritten;
}

}  // namespace

USB_VOLUME_TABLE EnumFileSystems() {
  USB_VOLUME_TABLE table;
  for (EFI_HANDLE handle : uefi::HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) AddVolume(table, handle);
  return table;
}

std::optional<uint64_t> ParseVolumeNumber(std::u16string_view path) {
  constexpr std::u16string_view kPrefix = u"fs";
  const size_t colon = path.find(u':');
  if (!path.starts_with(kPrefix) || colon == path.npos) return std::nullopt;
  return uefi::ParseUnsigned(uefi::Trim(path.substr(kPrefix.size(), colon - kPrefix.size())));
}

uefi::File OpenUsbFile(const USB_VOLUME_TABLE& table, std::u16string_view path, uint64_t mode) {
  const auto number = ParseVolumeNumber(path);
  const size_t root = path.find(u'\\');
  if (!number || *number >= table.volumes.size() || root == path.npos) return {};
  const EFI_HANDLE volume = table.volumes[*number].handle;
  if (!IsStillPlugged(volume)) return {};
  return uefi::File::Root(volume).Open(std::u16string(path.substr(root)).c_str(), mode);
}

std::optional<uefi::Buffer> ReadWholeFile(uefi::File& file, size_t max_size) {
  uefi::Buffer content;
  if (EFI_ERROR(file.ReadAll(content, max_size)) || content.empty()) return std::nullopt;
  return content;
}

std::optional<std::u16string> UnusedPath(const USB_VOLUME_TABLE& table, std::u16string_view stem,
                                         std::u16string_view extension) {
  std::u16string path = std::u16string(stem) + std::u16string(extension);
  for (unsigned number = 2; number <= kMaxNameTries + 1; ++number) {
    const uefi::File namesake = OpenUsbFile(table, path);
    if (namesake.status() == EFI_NOT_FOUND) return path;
    if (!namesake) return std::nullopt;
    path = engine::FormatText(u"%s_%d%s", stem, number, extension);
  }
  return std::nullopt;
}

WriteResult WriteFileBuffer(const USB_VOLUME_TABLE& table, std::u16string_view path, ByteSpan content) {
  return WriteFile(table, path, [content](uefi::File& file) { return file.Replace(content); });
}

WriteResult WriteFileInPieces(const USB_VOLUME_TABLE& table, std::u16string_view path, uint64_t size,
                              const std::function<ByteSpan()>& next_piece) {
  return WriteFile(table, path, [&](uefi::File& file) { return file.ReplaceInPieces(size, next_piece); });
}

std::optional<DIRECTORY_LISTING> ListDirectory(const USB_VOLUME_TABLE& table, std::u16string_view folder,
                                               std::span<const std::u16string_view> extensions) {
  uefi::File directory = OpenUsbFile(table, folder);
  if (!directory) return std::nullopt;

  DIRECTORY_LISTING listing;
  for (uefi::FileInfo& entry : directory.List()) {
    const auto in_name = [&entry](std::u16string_view text) { return entry.name.find(text) != text.npos; };
    if (entry.name == u"." || !(entry.IsDirectory() || std::ranges::any_of(extensions, in_name))) continue;
    listing.push_back(
        {std::move(entry.name), entry.IsDirectory(), entry.size(), entry.header.ModificationTime});
  }
  return listing;
}

}  // namespace setupapp
