// The LegacyDevOrder image: groups of legacy devices, each group in boot order.
#pragma once

#include <optional>
#include <vector>

#include "post/boot/load_option.h"

namespace post {

inline constexpr char16_t kLegacyDevOrderName[] = u"LegacyDevOrder";

struct LEGACY_DEV_ORDER_GROUP {
  static constexpr size_t kHeaderSize = sizeof(uint32_t) + sizeof(uint16_t);

  // The high byte of a disabled device's entry. The cached image holds the boot options' disabled marker.
  static constexpr uint16_t kDisabled = 0xFF00;

  uint32_t device_type = 0;
  std::vector<uint16_t> entries;
};

constexpr bool IsEnabledEntry(uint16_t entry) { return !(entry & LEGACY_DEV_ORDER_GROUP::kDisabled); }
constexpr uint16_t BbsIndexOf(uint16_t entry) { return entry & ~LEGACY_DEV_ORDER_GROUP::kDisabled; }

struct LegacyOrder {
  std::vector<LEGACY_DEV_ORDER_GROUP> groups;
  bool corrupt = false;  // the groups end at one whose length is wrong
};

LegacyOrder ParseLegacyOrder(ByteSpan image);

// The option's group; nothing when the image holds no such group at the option's offset.
std::optional<LEGACY_DEV_ORDER_GROUP> ReadLegacyGroup(ByteSpan image, const BOOT_OPTION& option);

void WriteLegacyGroup(ByteWriter& image, const LEGACY_DEV_ORDER_GROUP& group);

}  // namespace post
