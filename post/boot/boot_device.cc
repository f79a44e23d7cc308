#include "post/boot/boot_device.h"

#include "engine/core/driver_instance.h"
#include "post/boot/path_nodes.h"
#include "uefi/handles.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/pool.h"
#include "uefi/protocols/block_io.h"
#include "uefi/protocols/simple_file_system.h"
#include "uefi/protocols/usb_io.h"

namespace post {
namespace {

using uefi::DevicePath;
using uefi::PathNode;

bool IsSamePartition(const PathNode& node, const HardDriveNode& wanted) {
  if (!node.Is(MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP)) return false;
  const auto partition = NodeAs<HardDriveNode>(node);
  return partition.partition_number == wanted.partition_number &&
         partition.signature_type == wanted.signature_type && partition.signature == wanted.signature;
}

std::u16string ReadSerialNumber(EFI_USB_IO_PROTOCOL& usb, const EFI_USB_DEVICE_DESCRIPTOR& device) {
  uint16_t* languages = nullptr;
  uint16_t size = 0;
  char16_t* serial = nullptr;
  if (device.StrSerialNumber == 0 || EFI_ERROR(usb.UsbGetSupportedLanguages(&usb, &languages, &size)) ||
      size < sizeof(*languages) ||
      EFI_ERROR(usb.UsbGetStringDescriptor(&usb, languages[0], device.StrSerialNumber, &serial))) {
    return {};
  }
  return uefi::TakePoolString(serial);
}

// In a USB Class node, a field of all ones matches anything.
template <class Field>
bool FieldMatches(Field wanted, Field actual) {
  return wanted == actual || wanted == static_cast<Field>(-1);
}

bool MatchesUsbNode(EFI_USB_IO_PROTOCOL& usb, const PathNode& node) {
  EFI_USB_DEVICE_DESCRIPTOR device{};
  if (EFI_ERROR(usb.UsbGetDeviceDescriptor(&usb, &device))) return false;

  ByteReader in(node.data);
  if (node.subtype == MSG_USB_WWID_DP) {
    in.Skip(sizeof(uint16_t));  // the interface number
    return in.U16() == device.IdVendor && in.U16() == device.IdProduct && in.ok() &&
           in.Ucs2Field(in.remaining()) == ReadSerialNumber(usb, device);
  }
  return FieldMatches(in.U16(), device.IdVendor) && FieldMatches(in.U16(), device.IdProduct) &&
         FieldMatches(in.U8(), device.DeviceClass) && FieldMatches(in.U8(), device.DeviceSubClass) &&
         FieldMatches(in.U8(), device.DeviceProtocol) && in.ok();
}

bool HoldsLoadableFile(EFI_HANDLE volume) {
  EFI_HANDLE image = nullptr;
  if (!uefi::Get<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(volume) ||
      EFI_ERROR(LoadBootImage(DevicePath::Of(volume).AppendFile(kRemovableMediaFile), image))) {
    return false;
  }
  gBS->UnloadImage(image);
  return true;
}

// A drive notices that its medium was changed only when it is read.
void TouchMedium(EFI_HANDLE handle) {
  auto* disk = uefi::Get<EFI_BLOCK_IO_PROTOCOL>(handle);
  if (!disk) return;
  if (auto block = uefi::Buffer::Allocate(disk->Media->BlockSize)) {
    disk->ReadBlocks(disk, disk->Media->MediaId, 0, block->size(), block->data());
  }
}

}  // namespace

std::vector<EFI_HANDLE> FindParents(EFI_HANDLE handle, const EFI_GUID& protocol) {
  const DevicePath path = DevicePath::Of(handle);
  std::vector<EFI_HANDLE> parents;
  DevicePath head;
  for (const PathNode& node : path.Nodes()) {
    const auto parent = head.empty() ? std::nullopt : uefi::LocateDevice(protocol, head);
    if (parent && parent->remaining.empty()) parents.insert(parents.begin(), parent->handle);
    head.Append(node);
  }
  return parents;
}

std::optional<DevicePath> ExpandHardDrivePath(const DevicePath& short_path) {
  const auto nodes = short_path.Nodes();
  if (nodes.empty() || !nodes.front().Is(MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP) ||
      nodes.front().data.size() < sizeof(HardDriveNode)) {
    return std::nullopt;
  }
  const auto wanted = NodeAs<HardDriveNode>(nodes.front());
  for (const EFI_HANDLE handle : uefi::HandlesWith<EFI_BLOCK_IO_PROTOCOL>()) {
    if (!uefi::Get<EFI_BLOCK_IO_PROTOCOL>(handle)->Media->LogicalPartition) continue;
    DevicePath path = DevicePath::Of(handle);
    if (path.empty() || !IsSamePartition(path.Nodes().back(), wanted)) continue;
    for (const PathNode& node : std::span(nodes).subspan(1)) path.Append(node);
    return path;
  }
  return std::nullopt;
}

EFI_HANDLE BootRemovableMediaDefault(const DevicePath& path) {
  const auto nodes = path.Nodes();
  if (nodes.empty()) return nullptr;
  const PathNode& node = nodes.front();
  if (!node.Is(MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP) && !node.Is(MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP)) {
    return nullptr;
  }
  for (const EFI_HANDLE device : uefi::HandlesWith<EFI_USB_IO_PROTOCOL>()) {
    if (!MatchesUsbNode(*uefi::Get<EFI_USB_IO_PROTOCOL>(device), node)) continue;
    // The partition driver opens the disk once for each partition that it has found.
    for (const auto& opener : uefi::OpenersOf(device, kDiskIoProtocolGuid)) {
      if (HoldsLoadableFile(opener.ControllerHandle)) return opener.ControllerHandle;
    }
  }
  return nullptr;
}

std::optional<DevicePath> FindRemovableMediaFile(const DevicePath& path) {
  EFI_HANDLE volume = BootRemovableMediaDefault(path);
  if (!volume) {
    const auto device = uefi::LocateDevice(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid, path);
    if (!device || !device->remaining.empty()) return std::nullopt;
    volume = device->handle;
  }
  // The read may replace the file system on the handle, so the path is taken first.
  DevicePath file = DevicePath::Of(volume).AppendFile(kRemovableMediaFile);
  TouchMedium(volume);
  return file;
}

EFI_STATUS LoadBootImage(const DevicePath& path, EFI_HANDLE& image) {
  EFI_HANDLE loaded = nullptr;
  const EFI_STATUS status = gBS->LoadImage(true, engine::Handles().image, path.get(), nullptr, 0, &loaded);
  if (!EFI_ERROR(status)) {
    image = loaded;
  } else if (status == EFI_SECURITY_VIOLATION && loaded) {
    gBS->UnloadImage(loaded);  // such an image is in memory, but may not be started
  }
  return status;
}

}  // namespace post
