#include "post/boot/load_option.h"

namespace post {

bool BOOT_OPTION::IsLegacy() const { return BbsDeviceType(device_path).has_value(); }

std::optional<BOOT_OPTION> ParseLoadOption(uint16_t number, ByteSpan bytes) {
  // The operating system writes these variables, so no length in them is trusted.
  ByteReader in(bytes);
  BOOT_OPTION option{.number = number, .attributes = in.U32()};
  const uint16_t path_list_size = in.U16();
  option.description = in.Ucs2String();
  const ByteSpan path_list = in.Bytes(path_list_size);
  option.optional_data = ToVector(in.Rest());

  auto path = uefi::DevicePath::Parse(path_list);
  if (!in.ok() || !path) return std::nullopt;
  option.further_paths = ToVector(path_list.subspan(path->bytes().size()));
  option.device_path = std::move(*path);
  return option;
}

std::optional<uint16_t> BbsDeviceType(const uefi::DevicePath& path) {
  const auto nodes = path.Nodes();
  if (nodes.empty() || !nodes.front().Is(BBS_DEVICE_PATH, BBS_BBS_DP)) return std::nullopt;
  return ByteReader(nodes.front().data).U16();
}

}  // namespace post
