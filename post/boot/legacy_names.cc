#include "post/boot/legacy_names.h"

#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "post/boot/path_nodes.h"
#include "strings/boot.h"
#include "uefi/hardware.h"
#include "uefi/text.h"

namespace post {
namespace {

template <class... Arguments>
std::u16string Format(EFI_STRING_ID format, const Arguments&... arguments) {
  return engine::FormatText(engine::OwnString(format), arguments...);
}

// Nothing when the entry has no description.
std::optional<std::u16string> ReadDescription(const BBS_TABLE& device) {
  constexpr uint32_t kParagraphSize = 16;
  const uint32_t address = device.DescStringSegment * kParagraphSize + device.DescStringOffset;
  if (address == 0) return std::nullopt;

  std::u16string text;
  while (text.size() < LEGACY_DEVICE::kMaxNameLength) {
    const auto character = uefi::ReadRegister<uint8_t>(address + text.size());
    if (character == 0) break;
    text += character;
  }
  return text;
}

// The table's first entry is the floppy drive; then come the IDE channels, master before slave.
bool IsSerialAta(const BbsInfo& bbs, size_t index) {
  constexpr size_t kCapabilitiesWord = 76;
  constexpr uint16_t kSerialSpeeds = 0x6;
  if (index == 0 || (index - 1) / 2 >= bbs.channels.size()) return false;
  const uint16_t capabilities =
      bbs.channels[(index - 1) / 2].IdentifyDrive[(index - 1) % 2][kCapabilitiesWord];
  return capabilities != UINT16_MAX && (capabilities & kSerialSpeeds);
}

std::u16string AtapiName(AtapiNode node, bool serial) {
  constexpr EFI_STRING_ID kPositions[] = {STR_PRIMARY_MASTER, STR_PRIMARY_SLAVE, STR_SECONDARY_MASTER,
                                          STR_SECONDARY_SLAVE};
  const size_t position = node.secondary * 2 + node.slave;
  if (serial) return Format(STR_SATA_DRIVE, position);
  return position < std::size(kPositions) ? Format(kPositions[position]) : u"";
}

std::u16string MacName(ByteReader in) {
  constexpr size_t kEthernetAddressSize = 6;
  std::u16string address;
  for (const uint8_t byte : in.Bytes(kEthernetAddressSize)) address += uefi::ToHex(byte, 2);
  return Format(STR_MAC_DEVICE, uefi::ToAscii(address));
}

std::u16string UsbClassName(uint8_t device_class) {
  constexpr uint8_t kPhysical = 5;
  constexpr uint8_t kMassStorage = 8;
  if (device_class == kPhysical) return Format(STR_USB_PHYSICAL_DEVICE, device_class);
  return Format(device_class == kMassStorage ? STR_USB_MASS_STORAGE : STR_USB_CLASS_DEVICE, device_class);
}

// Empty for a kind of node that has no name.
std::u16string MessagingNodeName(const uefi::PathNode& node, bool serial_ata) {
  // Where the fields that are shown lie in their nodes' data.
  constexpr size_t kScsiLun = 2, kFibreWwn = 4, kFibreLun = 12, kInfiniBandDeviceId = 36, kIpv4Port = 8,
                   kIpv6Port = 32, kUartBaudRate = 4, kUsbDeviceClass = 4, kIscsiLun = 4;
  const auto at = [&node](size_t offset) { return ByteReader(node.data).Seek(offset); };

  switch (node.subtype) {
    case MSG_ATAPI_DP:
      return AtapiName(NodeAs<AtapiNode>(node), serial_ata);
    case MSG_SCSI_DP:
      return Format(STR_SCSI_DEVICE, at(0).U16(), at(kScsiLun).U16());
    case MSG_FIBRECHANNEL_DP:
      return Format(STR_FIBRE_CHANNEL_DEVICE, at(kFibreWwn).U64(), at(kFibreLun).U64());
    case MSG_1394_DP:
      return Format(STR_1394_DEVICE);
    case MSG_USB_DP:
      return Format(STR_USB_PORT, at(0).U8());
    case MSG_I2O_DP:
      return Format(STR_I2O_DEVICE, at(0).U32());
    case MSG_INFINIBAND_DP:
      return Format(STR_INFINIBAND_DEVICE, at(kInfiniBandDeviceId).U64());
    case MSG_VENDOR_DP:
      return Format(STR_VENDOR_DEVICE);
    case MSG_MAC_ADDR_DP:
      return MacName(at(0));
    case MSG_IPv4_DP:
      return Format(STR_IPV4_DEVICE, at(kIpv4Port).U16());
    case MSG_IPv6_DP:
      return Format(STR_IPV6_DEVICE, at(kIpv6Port).U16());
    case MSG_UART_DP:
      return Format(STR_UART_DEVICE, at(kUartBaudRate).U64());
    case MSG_USB_CLASS_DP:
      return UsbClassName(at(kUsbDeviceClass).U8());
    case MSG_DEVICE_LOGICAL_UNIT_DP:
      return Format(STR_LOGICAL_UNIT_DEVICE, at(0).U8());
    case MSG_SATA_DP:
      return Format(STR_SATA_DEVICE, at(0).U16());
    case MSG_ISCSI_DP:
      return Format(STR_ISCSI_DEVICE, at(kIscsiLun).U64());
    default:
      return {};
  }
}

// The last node that has a name gives it.
std::u16string GetDeviceNameFromPath(const BbsInfo& bbs, size_t index) {
  const uefi::DevicePath path = bbs.PathOf(index);
  std::u16string name;
  for (const uefi::PathNode& node : path.Nodes()) {
    if (node.type != MESSAGING_DEVICE_PATH) continue;
    if (auto text = MessagingNodeName(node, IsSerialAta(bbs, index)); !text.empty()) name = std::move(text);
  }
  return name;
}

std::u16string DeviceTypeName(uint16_t type) {
  switch (type) {
    case BBS_FLOPPY:
      return Format(STR_LEGACY_FLOPPY);
    case BBS_HARDDISK:
      return Format(STR_LEGACY_HARD_DISK);
    case BBS_CDROM:
      return Format(STR_LEGACY_CDROM);
    case BBS_USB:
      return Format(STR_LEGACY_USB);
    case BBS_EMBED_NETWORK:
      return Format(STR_LEGACY_NETWORK);
    case BBS_BEV_DEVICE:
      return Format(STR_LEGACY_BEV);
    default:
      return {};
  }
}

std::u16string BuildLegacyDeviceName(const BbsInfo& bbs, size_t index) {
  const auto or_unknown = [](const std::u16string& text) { return text.empty() ? u"Unknown" : text; };
  const std::u16string name = or_unknown(GetDeviceNameFromPath(bbs, index)) + u' ' +
                              or_unknown(DeviceTypeName(bbs.devices[index].DeviceType));
  return name.substr(0, LEGACY_DEVICE::kMaxNameLength);
}

}  // namespace

std::u16string GetLegacyDeviceName(const BbsInfo& bbs, size_t index) {
  const auto description = ReadDescription(bbs.devices[index]);
  return description ? *description : BuildLegacyDeviceName(bbs, index);
}

}  // namespace post
