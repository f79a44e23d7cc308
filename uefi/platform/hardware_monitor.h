// The board's sensors.
#pragma once

#include "uefi/base.h"

// Each function returns 0 for a sensor that the board does not have.
struct HARDWARE_MONITOR_PROTOCOL {
  static constexpr EFI_GUID kGuid = "4F52A445-7682-45AB-CEB2-152E0C2DB4E6"_guid;

  int32_t(EFIAPI* GetTemperature)(uint16_t sensor);  // tenths of a degree Celsius
  int32_t(EFIAPI* GetVoltage)(uint16_t sensor);      // millivolts
  int32_t(EFIAPI* GetFanSpeed)(uint16_t sensor);     // revolutions, or litres, a minute
};
static_assert(sizeof(HARDWARE_MONITOR_PROTOCOL) == 24);

namespace sensor {

enum Temperature : uint16_t { kCpuTemperature = 5424, kBoardTemperature = 5581 };

enum Voltage : uint16_t {
  kCoreVoltage = 5614,
  kRail3V3 = 5616,
  kRail5V = 5618,
  kRail12V = 5620,
  kMemoryVoltage = 5628,
  kAuxiliaryVoltage = 5630,
};

enum Speed : uint16_t {
  kCpuFan = 5583,
  kChassisFan1 = 5585,
  kChassisFan2 = 5587,
  kChassisFan3 = 5589,
  kAioPump = 5591,
  kHighCurrentFan = 5593,
  kOptionalCpuFan = 5595,
  kExtensionFan1 = 5597,
  kExtensionFan2 = 5600,
  kExtensionFan3 = 5603,
  kChassisFan4 = 5814,
  kChassisFan5 = 5815,
  kAssistantFan1 = 5816,
  kAssistantFan2 = 5817,
  kAssistantFan3 = 5818,
  kWaterPump = 5820,
  kFlowRate = 5822,
  kBlockFlowRate = 5823,
};

}  // namespace sensor
