#include "uefi/device_path.h"

#include <algorithm>
#include <utility>

#include "uefi/handles.h"

namespace uefi {
namespace {

constexpr size_t kHeaderSize = sizeof(EFI_DEVICE_PATH_PROTOCOL);

PathNode ReadNode(ByteReader& in) {
  const uint8_t type = in.U8();
  const uint8_t subtype = in.U8();
  const uint16_t length = in.U16();
  if (length < kHeaderSize) in.Fail();
  return {type, subtype, in.Bytes(length - kHeaderSize)};
}

bool IsEnd(const PathNode& node) { return node.Is(END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE); }

}  // namespace

DevicePath::DevicePath() : bytes_{END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, kHeaderSize, 0} {}

std::optional<DevicePath> DevicePath::Parse(ByteSpan bytes) {
  DevicePath path;
  for (ByteReader in(bytes);;) {
    const PathNode node = ReadNode(in);
    if (!in.ok()) return std::nullopt;
    if (IsEnd(node)) return path;
    path.Append(node);
  }
}

DevicePath DevicePath::CopyOf(const EFI_DEVICE_PATH_PROTOCOL* path) {
  DevicePath copy;
  while (path) {
    const size_t length = ByteReader(path->Length).U16();
    const auto* start = reinterpret_cast<const uint8_t*>(path);
    ByteReader in({start, length});
    const PathNode node = ReadNode(in);
    if (!in.ok() || IsEnd(node)) break;
    copy.Append(node);
    path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(start + length);
  }
  return copy;
}

DevicePath DevicePath::Of(EFI_HANDLE handle) { return CopyOf(Get<EFI_DEVICE_PATH_PROTOCOL>(handle)); }

DevicePath& DevicePath::Append(const PathNode& node) {
  ByteWriter out;
  out.U8(node.type).U8(node.subtype).U16(kHeaderSize + node.data.size()).Bytes(node.data);
  bytes_.insert(bytes_.end() - kHeaderSize, out.bytes().begin(), out.bytes().end());
  return *this;
}

DevicePath& DevicePath::Append(const DevicePath& tail) {
  bytes_.insert(bytes_.end() - kHeaderSize, tail.bytes_.begin(), tail.bytes_.end() - kHeaderSize);
  return *this;
}

DevicePath& DevicePath::AppendFile(std::u16string_view file_path) {
  return Append({MEDIA_DEVICE_PATH, MEDIA_FILEPATH_DP, ByteWriter().Ucs2String(file_path).bytes()});
}

DevicePath& DevicePath::AppendFirmwareFile(const EFI_GUID& name) {
  return Append({MEDIA_DEVICE_PATH, MEDIA_PIWG_FW_FILE_DP, BytesOf(name)});
}

bool DevicePath::StartsWith(const DevicePath& head) const {
  return head.bytes_.size() <= bytes_.size() &&
         std::equal(head.bytes_.begin(), head.bytes_.end() - kHeaderSize, bytes_.begin());
}

std::vector<DevicePath> SplitDevicePaths(ByteSpan bytes) {
  std::vector<DevicePath> paths;
  DevicePath path;
  for (ByteReader in(bytes);;) {
    const PathNode node = ReadNode(in);
    if (!in.ok()) return {};
    if (node.type != END_DEVICE_PATH_TYPE) {
      path.Append(node);
      continue;
    }
    paths.push_back(std::exchange(path, {}));
    if (node.subtype == END_ENTIRE_DEVICE_PATH_SUBTYPE) return paths;
  }
}

std::vector<PathNode> DevicePath::Nodes() const {
  std::vector<PathNode> nodes;
  for (ByteReader in(bytes_); in.remaining() > kHeaderSize;) nodes.push_back(ReadNode(in));
  return nodes;
}

std::optional<PathNode> DevicePath::Find(uint8_t type, uint8_t subtype) const {
  for (const PathNode& node : Nodes()) {
    if (node.Is(type, subtype)) return node;
  }
  return std::nullopt;
}

std::optional<LocatedDevice> LocateDevice(const EFI_GUID& protocol, const DevicePath& path) {
  const EFI_DEVICE_PATH_PROTOCOL* remaining = path.get();
  EFI_HANDLE handle = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&protocol, &remaining, &handle))) return std::nullopt;
  return LocatedDevice{handle, DevicePath::CopyOf(remaining)};
}

}  // namespace uefi
