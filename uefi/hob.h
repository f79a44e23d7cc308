// The hand-off blocks (HOBs) that the earlier boot phases leave behind.
#pragma once

#include <optional>

#include "uefi/bytes.h"

constexpr uint16_t EFI_HOB_TYPE_GUID_EXTENSION = 0x0004;
constexpr uint16_t EFI_HOB_TYPE_UEFI_CAPSULE = 0x000B;

namespace uefi {

// What follows the header of each block of that type. `list` may be null.
std::vector<ByteSpan> FindHobs(const void* list, uint16_t type);

// What follows the name of the first GUID extension block with that name.
std::optional<ByteSpan> FindGuidHob(const void* list, const EFI_GUID& name);

}  // namespace uefi
