// The kinds of device-path node that only the boot manager looks into.
#pragma once

#include <array>

#include "uefi/device_path.h"

namespace post {

// Type and sub-type as one value, to switch on.
constexpr uint16_t NodeKind(uint8_t type, uint8_t subtype) { return type << 8 | subtype; }

struct PciNode {
  uint8_t function;
  uint8_t device;

  bool operator==(const PciNode&) const = default;
};

struct AtapiNode {
  uint8_t secondary;
  uint8_t slave;
};

struct [[gnu::packed]] HardDriveNode {
  static constexpr uint8_t kMbrSignature = 1;
  static constexpr uint8_t kGuidSignature = 2;

  uint32_t partition_number;
  uint64_t partition_start;
  uint64_t partition_size;
  std::array<uint8_t, 16> signature;
  uint8_t mbr_type;
  uint8_t signature_type;
};
static_assert(sizeof(HardDriveNode) == 38);

// The platform's node, of type BBS_DEVICE_PATH, for a drive that only the legacy BIOS drives.
inline constexpr uint8_t kLegacyDriveSubtype = 9;
struct [[gnu::packed]] LegacyDriveNode {
  uint8_t bus;
  uint8_t device;
  uint8_t function;
  uint64_t drive_number;
};

// The node's data as that record; all zero when the node is too short for it.
template <class Record>
Record NodeAs(const uefi::PathNode& node) {
  return ByteReader(node.data).Read<Record>();
}

}  // namespace post
