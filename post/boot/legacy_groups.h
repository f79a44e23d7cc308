// Tying the groups of LegacyDevOrder to the legacy boot options.
#pragma once

#include <optional>
#include <vector>

#include "post/boot/legacy_bios.h"
#include "post/boot/legacy_order_image.h"

namespace post {

inline constexpr char16_t kDisabledDevsName[] = u"DisabledDevs";

// Gives each legacy option its group and devices, and stores LegacyDevOrder with the groups in boot
// order. An option without a group leaves BootOrder, and is hidden.
void BuildBootOptionList();

// A group, and the option that stands for it.
struct LegacyAssignment {
  BOOT_OPTION* option;
  LEGACY_DEV_ORDER_GROUP group;
};

// The groups of `image` for the legacy options in `order`, each group taken once. Nothing when the
// search runs into a corrupt group.
std::optional<std::vector<LegacyAssignment>> MatchLegacyGroups(std::span<const uint16_t> order,
                                                               ByteSpan image, const BbsInfo& bbs);

// The image of these groups. Each option learns where its group now lies.
ByteVector LayOutLegacyGroups(std::span<const LegacyAssignment> assignments);

// The paths in DisabledDevs, up to the first malformed one.
std::vector<uefi::DevicePath> ParseDisabledDevices(ByteSpan bytes);

}  // namespace post
