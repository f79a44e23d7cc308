// The hand-off blocks (HOBs) that the earlier boot phases leave behind.
#pragma once

#include <optional>

#include "uefi/bytes.h"

constexpr uint16_t EFI_HOB_TYPE_GUID_EXTENSION = 0x0004;
constexpr uint16_t EFI_HOB_TYPE_UEFI_CAPSULE = 0x000B;

constexpr uint32_t BOOT_ON_FLASH_UPDATE = 0x12;
constexpr uint32_t BOOT_IN_RECOVERY_MODE = 0x20;

namespace uefi {

// The configuration table that is the list.
inline constexpr EFI_GUID kHobListGuid = "7739F24C-93D7-11D4-9A3A-0090273FC14D"_guid;
// In the list's first block.
inline constexpr size_t kBootModeOffset = 12;

// 0 without a list.
uint32_t BootModeOf(const void* list);
// Whether the machine has started only to have its firmware written: for an update, or for recovery.
bool IsFlashBoot(const void* list);

// What follows the header of each block of that type. `list` may be null.
std::vector<ByteSpan> FindHobs(const void* list, uint16_t type);

// What follows the name of the first GUID extension block with that name.
std::optional<ByteSpan> FindGuidHob(const void* list, const EFI_GUID& name);

}  // namespace uefi
