// The display name of a device in the legacy BIOS's table.
#pragma once

#include <string>

#include "post/boot/legacy_bios.h"

namespace post {

// The BIOS's own description, else one made from the device's path and type. At most
// LEGACY_DEVICE::kMaxNameLength characters. `index` must lie within the table.
std::u16string GetLegacyDeviceName(const BbsInfo& bbs, size_t index);

}  // namespace post
