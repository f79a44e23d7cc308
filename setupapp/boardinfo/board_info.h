// What the pages show of the board's hardware.
#pragma once

#include <string>
#include <vector>

#include "uefi/base.h"

namespace setupapp {

void InitBoardInfo();

enum class BoardInfo {
  kCpuFrequency,
  kBclk,
  kCpuRatio,
  kCoreVoltage,
  kCpuTemperature,
  kMemoryFrequency,
  kMemoryVoltage,
  kMemorySize,
  k3Volts,
  k5Volts,
  k12Volts
};
std::u16string GetBoardInfoText(BoardInfo info);

enum class OcReading { kChannelA, kChannelB, kRegister, kVoltage };
std::vector<OcReading> ListOcReadings(EFI_STRING_ID prompt);
std::u16string FormatOcItemValue(EFI_STRING_ID prompt, OcReading reading);

bool IsPageAnimationEnabled();

}  // namespace setupapp
