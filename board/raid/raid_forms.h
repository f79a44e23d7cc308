// The forms of the sample board's RAID driver.
#pragma once

#include <string>

#include "uefi/bytes.h"

namespace board {

inline constexpr uint16_t kRaidStoreSize = 128;
inline constexpr uint8_t kStandardStripKilobytes = 16;
inline constexpr uint16_t kDeleteVolumeQuestion = 0x8040;  // of the volume last opened

std::u16string RaidLevelName(uint8_t level);
std::u16string RaidVolumeName(uint8_t index);

ByteVector BuildRaidPackageList();

}  // namespace board
