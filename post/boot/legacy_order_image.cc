#include "post/boot/legacy_order_image.h"

namespace post {
namespace {

std::optional<LEGACY_DEV_ORDER_GROUP> ReadGroup(ByteReader& in) {
  LEGACY_DEV_ORDER_GROUP group{.device_type = in.U32()};
  const uint16_t length = in.U16();  // counts itself
  if (length < sizeof(length) || length % sizeof(uint16_t) != 0) return std::nullopt;

  ByteReader entries = in.Sub(length - sizeof(length));
  if (!in.ok()) return std::nullopt;
  while (!entries.AtEnd()) group.entries.push_back(entries.U16());
  return group;
}

}  // namespace

LegacyOrder ParseLegacyOrder(ByteSpan image) {
  LegacyOrder order;
  for (ByteReader in(image); !in.AtEnd() && !order.corrupt;) {
    if (auto group = ReadGroup(in)) {
      order.groups.push_back(std::move(*group));
    } else {
      order.corrupt = true;
    }
  }
  return order;
}

std::optional<LEGACY_DEV_ORDER_GROUP> ReadLegacyGroup(ByteSpan image, const BOOT_OPTION& option) {
  ByteReader in(image);
  auto group = ReadGroup(in.Seek(option.legacy_group_offset));
  if (!group || group->entries.empty() || group->entries.size() != option.legacy_devices.size() ||
      group->device_type != BbsDeviceType(option.device_path)) {
    return std::nullopt;
  }
  return group;
}

void WriteLegacyGroup(ByteWriter& image, const LEGACY_DEV_ORDER_GROUP& group) {
  const ByteSpan entries = ElementBytes(group.entries);
  image.U32(group.device_type).U16(sizeof(uint16_t) + entries.size()).Bytes(entries);
}

}  // namespace post
