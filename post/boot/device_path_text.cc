#include "post/boot/device_path_text.h"

#include "engine/strings/format.h"
#include "post/boot/path_nodes.h"

namespace post {
namespace {

using engine::FormatText;

constexpr size_t kMaxLength = 511;
constexpr uint8_t kSeparatorType = 0xFF;

std::u16string HardDriveText(HardDriveNode node) {
  const uint32_t partition = node.partition_number;
  ByteReader signature(node.signature);
  switch (node.signature_type) {
    case HardDriveNode::kMbrSignature:
      return FormatText(u"HD(Part%d,Sig%08X)", partition, signature.U32());
    case HardDriveNode::kGuidSignature:
      return FormatText(u"HD(Part%d,Sig%g)", partition, signature.Guid());
    default:
      return FormatText(u"HD(Part%d,MBRType=%02x,SigType=%02x)", partition, node.mbr_type,
                        node.signature_type);
  }
}

template <class Field>
std::u16string PairText(std::u16string_view format, const uefi::PathNode& node) {
  const auto [first, second] = NodeAs<std::array<Field, 2>>(node);
  return FormatText(format, first, second);
}

std::u16string NodeText(const uefi::PathNode& node) {
  if (node.type == ACPI_DEVICE_PATH) return {};
  if (node.type == kSeparatorType) return u"|";

  ByteReader in(node.data);
  switch (NodeKind(node.type, node.subtype)) {
    case NodeKind(HARDWARE_DEVICE_PATH, HW_PCI_DP): {
      const auto pci = NodeAs<PciNode>(node);
      return FormatText(u"PCI(%X|%X)\\", pci.device, pci.function);
    }
    case NodeKind(HARDWARE_DEVICE_PATH, HW_PCCARD_DP):
      return FormatText(u"Pccard(Socket %x)\\", in.U8());
    case NodeKind(HARDWARE_DEVICE_PATH, HW_VENDOR_DP):
      return FormatText(u"VenHw(%g)\\", in.Guid());
    case NodeKind(MESSAGING_DEVICE_PATH, MSG_ATAPI_DP): {
      const auto atapi = NodeAs<AtapiNode>(node);
      return FormatText(u"ATA(%s,%s)\\", atapi.secondary ? u"Sec" : u"Pri", atapi.slave ? u"Sl" : u"Ma");
    }
    case NodeKind(MESSAGING_DEVICE_PATH, MSG_SCSI_DP):
      return PairText<uint16_t>(u"SCSI(%x,%x)\\", node);
    case NodeKind(MESSAGING_DEVICE_PATH, MSG_USB_DP):
      return PairText<uint8_t>(u"USB(%x,%x)\\", node);
    case NodeKind(MESSAGING_DEVICE_PATH, MSG_VENDOR_DP):
      return FormatText(u"VenMsg(%g)\\", in.Guid());
    case NodeKind(MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP):
      return HardDriveText(NodeAs<HardDriveNode>(node));
    case NodeKind(MEDIA_DEVICE_PATH, MEDIA_CDROM_DP):
      return FormatText(u"CDROM(Entry%x)\\", in.U32());
    case NodeKind(MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP):
      return FormatText(u"VenMedia(%g)\\", in.Guid());
    case NodeKind(MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP):
      return in.Ucs2Field(node.data.size());
    case NodeKind(END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE):
      return {};
    default:
      return FormatText(u"DevicePath(Type %x, SubType %x)", node.type, node.subtype);
  }
}

}  // namespace

std::u16string DevicePathToString(const uefi::DevicePath& path) {
  std::u16string text;
  for (const uefi::PathNode& node : path.Nodes()) text += NodeText(node).substr(0, kMaxLength - text.size());
  return text;
}

}  // namespace post
