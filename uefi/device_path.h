// Device paths as values.
#pragma once

#include <optional>
#include <vector>

#include "uefi/bytes.h"
#include "uefi/protocols/device_path.h"

namespace uefi {

// One node, seen inside the path that holds it. `data` is what follows the node's header.
struct PathNode {
  uint8_t type;
  uint8_t subtype;
  ByteSpan data;

  bool Is(uint8_t wanted_type, uint8_t wanted_subtype) const {
    return type == wanted_type && subtype == wanted_subtype;
  }
};

// Owns a path that is known to be well formed, and so can be handed to the firmware.
class DevicePath {
 public:
  // A path of nothing but its end node.
  DevicePath();

  // The path at the start of untrusted bytes; nothing when a length is wrong or the end is missing.
  static std::optional<DevicePath> Parse(ByteSpan bytes);

  // A path that the firmware vouches for. Null gives an empty path.
  static DevicePath CopyOf(const EFI_DEVICE_PATH_PROTOCOL* path);

  // The path of a handle; empty when it has none.
  static DevicePath Of(EFI_HANDLE handle);

  DevicePath& Append(const PathNode& node);
  DevicePath& Append(const DevicePath& tail);
  DevicePath& AppendFile(std::u16string_view file_path);
  DevicePath& AppendFirmwareFile(const EFI_GUID& name);

  bool empty() const { return bytes_.size() == sizeof(EFI_DEVICE_PATH_PROTOCOL); }
  bool operator==(const DevicePath&) const = default;
  bool StartsWith(const DevicePath& head) const;

  // The nodes before the end node; they point into this path.
  std::vector<PathNode> Nodes() const;
  std::optional<PathNode> Find(uint8_t type, uint8_t subtype) const;

  // The bytes, end node included.
  ByteSpan bytes() const { return bytes_; }
  const EFI_DEVICE_PATH_PROTOCOL* get() const {
    return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(bytes_.data());
  }
  EFI_DEVICE_PATH_PROTOCOL* get() { return reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(bytes_.data()); }

 private:
  ByteVector bytes_;
};

// The device paths of a console variable such as ConIn, which holds several, each but the last ended by an
// end-of-instance node. Nothing when a node is malformed.
std::vector<DevicePath> SplitDevicePaths(ByteSpan bytes);

struct LocatedDevice {
  EFI_HANDLE handle;
  DevicePath remaining;
};

// The handle with that protocol whose path is the longest head of `path`.
std::optional<LocatedDevice> LocateDevice(const EFI_GUID& protocol, const DevicePath& path);

}  // namespace uefi
