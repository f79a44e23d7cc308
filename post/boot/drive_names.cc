#include "post/boot/drive_names.h"

#include <algorithm>

#include "engine/core/firmware.h"
#include "engine/strings/format.h"
#include "post/boot/boot_device.h"
#include "post/boot/option_list.h"
#include "post/boot/path_nodes.h"
#include "post/platform/gpio.h"
#include "uefi/handles.h"
#include "uefi/platform/chipset.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/protocols/block_io.h"
#include "uefi/protocols/disk_info.h"
#include "uefi/protocols/simple_file_system.h"
#include "uefi/variables.h"

namespace post {
namespace {

using engine::FormatText;
using uefi::DevicePath;

constexpr PciNode kSataController = {.function = 0, .device = 0x17};
constexpr PciNode kFirstM2RootPort = {.function = 0, .device = 0x1D};
constexpr PciNode kSecondM2RootPort = {.function = 0, .device = 0x1B};
constexpr PciNode kBehindRootPort = {.function = 0, .device = 0};
constexpr uint16_t kUnknownPort = 0xFF;

DriveConnector FindConnector(const DevicePath& path) {
  DriveConnector connector;
  for (const uefi::PathNode& node : path.Nodes()) {
    if (!node.Is(HARDWARE_DEVICE_PATH, HW_PCI_DP)) continue;
    const auto pci = NodeAs<PciNode>(node);
    connector.sata_controller |= pci == kSataController;
    connector.first_m2_port |= pci == kFirstM2RootPort;
    connector.second_m2_port |= pci == kSecondM2RootPort;
  }
  return connector;
}

bool IsDriveNode(const uefi::PathNode& node) {
  return node.Is(MESSAGING_DEVICE_PATH, MSG_ATAPI_DP) || node.Is(MESSAGING_DEVICE_PATH, MSG_USB_DP) ||
         node.Is(MESSAGING_DEVICE_PATH, MSG_SATA_DP) || node.Is(BBS_DEVICE_PATH, kLegacyDriveSubtype);
}

const EFI_BLOCK_IO_MEDIA* MediaOf(EFI_HANDLE handle) {
  const auto* block_io = uefi::Get<EFI_BLOCK_IO_PROTOCOL>(handle);
  return block_io ? block_io->Media : nullptr;
}

EFI_HANDLE GetPhysicalDiskHandle(EFI_HANDLE handle) {
  const auto is_whole_disk = [](EFI_HANDLE h) { return MediaOf(h) && !MediaOf(h)->LogicalPartition; };
  if (is_whole_disk(handle)) return handle;
  const auto parents = FindParents(handle, EFI_BLOCK_IO_PROTOCOL::kGuid);
  const auto disk = std::ranges::find_if(parents, is_whole_disk);
  return disk == parents.end() ? handle : *disk;
}

constexpr uint64_t kMebibyte = 1 << 20;

std::u16string GetDiskSizeText(const DevicePath& path) {
  const auto size = GetDiskSize(path);
  return size ? FormatText(u" (%dMB) ", *size / kMebibyte) : u"";
}

// The port of the chipset's own controller, counted from 0; nothing for a disk on any other.
std::optional<uint16_t> GetDrivePortNumber(EFI_HANDLE disk) {
  constexpr uint8_t kSecondIdeFunction = 5;
  constexpr uint16_t kIdePorts[] = {0, 1, 2, 3, 4, 5, 0, 0};

  const DevicePath path = DevicePath::Of(disk);
  PciNode controller = kBehindRootPort;
  bool ide_mode = false;
  for (const uefi::PathNode& node : path.Nodes()) {
    if (node.Is(HARDWARE_DEVICE_PATH, HW_PCI_DP)) controller = NodeAs<PciNode>(node);
    if (node.type == MESSAGING_DEVICE_PATH) ide_mode = node.subtype == MSG_ATAPI_DP;
  }

  auto* info = uefi::Get<EFI_DISK_INFO_PROTOCOL>(disk);
  uint32_t channel = 0;
  uint32_t device = 0;
  if (!info || controller == kBehindRootPort || EFI_ERROR(info->WhichIde(info, &channel, &device)))
    return std::nullopt;
  if (!ide_mode) return channel;
  const uint64_t slot =
      channel + 2 * (uint64_t{device} + (controller.function == kSecondIdeFunction ? 2 : 0));
  return slot < std::size(kIdePorts) ? kIdePorts[slot] : kUnknownPort;
}

// A drive that only the legacy BIOS drives has no handle in the table, but a Block I/O handle of its own.
DevicePath FindLegacyDrivePath(const BBS_TABLE& device) {
  DevicePath path = DevicePath::Of(device.DeviceHandle);
  if (!path.empty() || device.DeviceType == BBS_CDROM) return path;
  for (const EFI_HANDLE handle : uefi::HandlesWith<EFI_BLOCK_IO_PROTOCOL>()) {
    path = DevicePath::Of(handle);
    const auto node = path.Find(BBS_DEVICE_PATH, kLegacyDriveSubtype);
    if (!node) continue;
    const auto drive = NodeAs<LegacyDriveNode>(*node);
    if (drive.bus == device.Bus && drive.device == device.Device && drive.function == device.Function &&
        drive.drive_number == device.AssignedDriveNumber) {
      return path;
    }
  }
  return {};
}

}  // namespace

bool IsFirstSataPortInM2Socket() {
  const auto setup = uefi::ReadVariable(kSetupName, kSetupGuid);
  return setup && ByteReader(*setup).Seek(setup_field::kM2SharesSataPort).U8() != 0 &&
         IsGpioInputLow(kM2PresencePad);
}

std::optional<uint64_t> GetDiskSize(const DevicePath& path) {
  constexpr uint32_t kUnknownBlockSize = 0xFFFF;
  const auto device = uefi::LocateDevice(EFI_BLOCK_IO_PROTOCOL::kGuid, path);
  const EFI_BLOCK_IO_MEDIA* media = device ? MediaOf(GetPhysicalDiskHandle(device->handle)) : nullptr;
  if (!media || !media->MediaPresent || media->BlockSize == kUnknownBlockSize) return std::nullopt;
  return (media->LastBlock + 1) * media->BlockSize;
}

BootDeviceProbe ProbeBootDevicePath(const DevicePath& path) {
  const bool is_drive = std::ranges::any_of(path.Nodes(), IsDriveNode);
  return {FindConnector(path), is_drive ? GetDiskSizeText(path) : u""};
}

std::u16string GetDriveModelName(EFI_HANDLE handle) {
  constexpr size_t kMaxLength = 99;
  const EFI_HANDLE disk = GetPhysicalDiskHandle(handle);
  auto name = engine::GetControllerName(disk);
  for (const EFI_HANDLE parent : FindParents(disk, EFI_DEVICE_PATH_PROTOCOL::kGuid)) {
    if (!name) name = engine::GetControllerName(parent, disk);
  }
  return WithoutTrailingBlanks(name.value_or(u"").substr(0, kMaxLength));
}

std::optional<std::u16string> GetBootDeviceDisplayName(const DevicePath& path,
                                                       const std::u16string& description) {
  const auto full_path = ExpandHardDrivePath(path);
  if (!full_path) return std::nullopt;
  if (!uefi::LocateDevice(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::kGuid, *full_path)) {
    return FormatText(u"%s (Drive not present)", description);
  }
  const auto partition = uefi::LocateDevice(EFI_BLOCK_IO_PROTOCOL::kGuid, *full_path);
  if (!partition) return std::nullopt;
  const EFI_HANDLE disk = GetPhysicalDiskHandle(partition->handle);
  if (disk == partition->handle) return std::nullopt;

  const std::u16string model = GetDriveModelName(disk);
  const auto port = GetDrivePortNumber(disk);
  if (port && (*port != 0 || !IsFirstSataPortInM2Socket())) {
    return FormatText(u"%s (P%d: %s)", description, *port + 1, model);
  }
  const DriveConnector connector = FindConnector(*full_path);
  if (connector.second_m2_port)
    return FormatText(model.empty() ? u"M2: %s" : u"%s (M2: %s)", description, model);
  if (connector.first_m2_port || port)
    return FormatText(model.empty() ? u"M1: %s" : u"%s (M1: %s)", description, model);
  return FormatText(model.empty() ? u"%s" : u"%s (%s)", description, model);
}

void RenameHardDriveBootOptions() {
  for (BOOT_OPTION& option : BootOptions().options) {
    // This runs before the boot menu and again before setup, with no scan between them.
    if (option.named_after_drive) continue;
    const auto name = GetBootDeviceDisplayName(option.device_path, option.description);
    option.named_after_drive = name.has_value();
    if (name) option.description = *name;
  }
}

std::u16string AddLegacySlotName(std::u16string name, const BBS_TABLE& device) {
  const auto [connector, size_text] = ProbeBootDevicePath(FindLegacyDrivePath(device));

  // The legacy BIOS puts "P1: " or "P5: " in front of a drive whose SATA port an M.2 socket shares.
  const bool on_port_1 = name.starts_with(u"P1");
  const size_t port_label = on_port_1 || name.starts_with(u"P5") ? std::u16string_view(u"P1: ").size() : 0;
  if (connector.second_m2_port) {
    name.replace(0, port_label, u"M2: ");
  } else if (connector.first_m2_port ||
             (on_port_1 && connector.sata_controller && IsFirstSataPortInM2Socket())) {
    name.replace(0, port_label, u"M1: ");
  }
  if (!size_text.empty()) name = FormatText(u"%s %s ", WithoutTrailingBlanks(name), size_text);
  return name.substr(0, LEGACY_DEVICE::kMaxNameLength);
}

std::u16string WithoutTrailingBlanks(std::u16string text) {
  while (text.ends_with(u' ')) text.pop_back();
  return text;
}

}  // namespace post
