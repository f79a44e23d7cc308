#include "setupapp/tools/usb_volumes.h"

#include <algorithm>

#include "engine/strings/format.h"
#include "post/boot/drive_names.h"
#include "uefi/device_path.h"
#include "uefi/handles.h"
#include "uefi/protocols/usb2_hc.h"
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

// Whether the root port that a drive sits on is empty. The controller knows at once, while the stock USB bus
// may take seconds to take a pulled drive's handle away, or keep it for good. Nothing for a drive behind a
// hub.
std::optional<bool> IsRootPortEmpty(EFI_HANDLE volume) {
  const auto controller = uefi::LocateDevice(EFI_USB2_HC_PROTOCOL::kGuid, uefi::DevicePath::Of(volume));
  if (!controller) return std::nullopt;
  const auto nodes = controller->remaining.Nodes();
  const auto is_usb = [](const uefi::PathNode& node) { return node.Is(MESSAGING_DEVICE_PATH, MSG_USB_DP); };
  if (nodes.empty() || !is_usb(nodes[0]) || nodes[0].data.empty()) return std::nullopt;
  if (nodes.size() > 1 && is_usb(nodes[1])) return std::nullopt;
  auto* host = uefi::Get<EFI_USB2_HC_PROTOCOL>(controller->handle);
  EFI_USB_PORT_STATUS port = {};
  if (!host || EFI_ERROR(host->GetRootHubPortStatus(host, nodes[0].data[0], &port))) return std::nullopt;
  return !(port.PortStatus & USB_PORT_STAT_CONNECTION);
}

void AddVolume(USB_VOLUME_TABLE& table, EFI_HANDLE handle) {
  const std::u16string name = engine::FormatText(u"fs%d:\\", table.volumes.size());
  Volume volume = {handle, IsUsbDrive(handle), name, name};
  Volume usb_volume = volume;
  // The disk's size, as the boot list gives it, rather than the file system's, which is a little less.
  if (const auto size = post::GetDiskSize(uefi::DevicePath::Of(handle))) {
    volume.description = engine::FormatText(u"%s [%ld MB]", name, *size / kMebibyte);
    usb_volume.description = engine::FormatText(u"%s [USB %ld MB]", name, *size / kMebibyte);
  }
  // A pulled drive whose handle the bus has not yet taken away is not offered, but keeps its number.
  const bool pulled = volume.is_usb && IsRootPortEmpty(handle).value_or(false);
  if (volume.is_usb && !pulled) table.usb_volumes.push_back(std::move(usb_volume));
  if (!pulled) table.drives.push_back(volume);
  table.volumes.push_back(std::move(volume));
}

// The user may pull a drive while its list is shown, and its handle goes with it.
bool IsStillPlugged(EFI_HANDLE volume) {
  const std::vector<EFI_HANDLE> volumes = uefi::HandlesWith<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>();
  return std::ranges::find(volumes, volume) != volumes.end();
}

// A pulled USB drive fails the call that was under way with one of these.
bool MayBeGoing(EFI_STATUS failure) {
  return failure == EFI_DEVICE_ERROR || failure == EFI_TIMEOUT || failure == EFI_NO_MEDIA;
}

bool IsGoneNow(EFI_HANDLE volume) {
  return !IsStillPlugged(volume) || IsRootPortEmpty(volume).value_or(false);
}

// Where the port cannot tell, the bus's taking the handle away is waited for, after the drive's files are
// closed, for a bounded time: a drive that merely failed stays.
bool IsGone(EFI_HANDLE volume, EFI_STATUS failure) {
  constexpr size_t kPollMicroseconds = 10'000;
  constexpr int kPolls = 500;  // 5 s of waiting, twice what the bus took under QEMU when it did.
  if (IsGoneNow(volume)) return true;
  if (IsRootPortEmpty(volume).has_value()) return false;
  for (int poll = 0; MayBeGoing(failure) && poll < kPolls && IsStillPlugged(volume); ++poll) {
    gBS->Stall(kPollMicroseconds);
  }
  return !IsStillPlugged(volume);
}

std::optional<EFI_HANDLE> VolumeOf(const USB_VOLUME_TABLE& table, std::u16string_view path) {
  const auto number = ParseVolumeNumber(path);
  if (!number || *number >= table.volumes.size()) return std::nullopt;
  return table.volumes[*number].handle;
}

// Writes the whole content of a file.
using Filler = std::function<EFI_STATUS(uefi::File&)>;

// Only for a file that was created here a moment ago, since one that cannot be filled is deleted again. On
// a drive that went meanwhile, each further call could wait as long as the one that failed, for nothing.
WriteResult FillNewFile(EFI_HANDLE volume, uefi::File& file, const Filler& fill) {
  if (file.status() == EFI_VOLUME_FULL) return WriteResult::kNotWritten;
  if (!file) return WriteResult::kNotCreated;
  if (!EFI_ERROR(fill(file))) return WriteResult::kWritten;
  if (IsGoneNow(volume)) return WriteResult::kDriveGone;
  file.Delete();
  return WriteResult::kNotWritten;
}

WriteResult ReplaceFile(const USB_VOLUME_TABLE& table, std::u16string_view path, EFI_HANDLE volume,
                        const Filler& fill) {
  uefi::File old = OpenUsbFile(table, path, kReadWrite);
  if (old.status() == EFI_NOT_FOUND) {
    uefi::File file = OpenUsbFile(table, path, kCreate);
    return FillNewFile(volume, file, fill);
  }
  const auto before = old.Info();
  if (!before || before->IsDirectory()) return WriteResult::kNotCreated;

  // The old file goes only when its successor is whole. Should the last step fail, the successor stays.
  const auto successor_path = UnusedPath(table, path, u".new");
  if (!successor_path) return WriteResult::kNotCreated;
  uefi::File successor = OpenUsbFile(table, *successor_path, kCreate);
  if (const WriteResult result = FillNewFile(volume, successor, fill); result != WriteResult::kWritten) {
    return result;
  }
  old.Delete();
  return EFI_ERROR(successor.Rename(before->name)) ? WriteResult::kNotWritten : WriteResult::kWritten;
}

WriteResult WriteFile(const USB_VOLUME_TABLE& table, std::u16string_view path, const Filler& fill) {
  const auto volume = VolumeOf(table, path);
  if (!volume) return WriteResult::kNotCreated;
  EFI_STATUS failure = EFI_SUCCESS;
  const WriteResult result =
      ReplaceFile(table, path, *volume, [&](uefi::File& file) { return failure = fill(file); });
  if (result == WriteResult::kWritten || result == WriteResult::kDriveGone) return result;
  // Its files are closed by now, which the bus waits for.
  return IsGone(*volume, failure) ? WriteResult::kDriveGone : result;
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
  const auto volume = VolumeOf(table, path);
  const size_t root = path.find(u'\\');
  if (!volume || root == path.npos) return {};
  if (!IsStillPlugged(*volume)) return uefi::File::Failure(EFI_NO_MEDIA);
  return uefi::File::Root(*volume).Open(std::u16string(path.substr(root)).c_str(), mode);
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

bool IsDriveGone(const USB_VOLUME_TABLE& table, std::u16string_view path) {
  const auto volume = VolumeOf(table, path);
  return volume && IsGoneNow(*volume);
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
