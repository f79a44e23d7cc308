// What the pages show of the board's hardware. A missing service gives zeros, never a failure.
#pragma once

#include <cstdint>
#include <string>

namespace setupapp {

enum class HardwareValue : uint8_t {
  kCpuFrequency,  // MHz
  kBaseClock,     // units of 100 Hz
  kCpuRatio,
  kCoreVoltage,     // this and the other voltages: mV
  kCpuTemperature,  // degrees Celsius
  kBoardTemperature,
  kMemorySpeed,  // MHz
  kMemoryVoltage,
  kAuxiliaryVoltage,
  kMemorySize,  // MB
  kRail12V,
  kRail5V,
  kRail3V3,
};

enum class BoardInfo : uint8_t {
  kBoardAndVersion,
  kCpuName,
  kCpuFrequency,
  kBaseClock,
  kCpuRatio,
  kCoreVoltage,
  kCpuTemperature,
  kBoardTemperature,
  kMemorySizeAndSpeed,
  kMemorySpeed,
  kMemoryVoltage,
  kAuxiliaryVoltage,
  kMemorySize,
  kRail3V3,
  kRail5V,
  kRail12V,
};

// The fan ids, which the board's other drivers see in the fan profile records.
enum class Fan : uint8_t {
  kCpu = 13,
  kChassis1,
  kChassis2,
  kChassis3,
  kAioPump,
  kHighCurrent,
  kOptionalCpu,
  kExtension1,
  kExtension2,
  kExtension3,
  kChassis4,
  kChassis5,
  kAssistant1,
  kAssistant2,
  kAssistant3,
  kWaterPump,
  kFlowRate,
  kBlockFlowRate,
};

constexpr size_t FanIndex(Fan fan) { return static_cast<size_t>(fan) - static_cast<size_t>(Fan::kCpu); }

struct FanReading {
  int32_t speed = 0;  // revolutions, or litres, a minute
  std::u16string text;
};

// Loads the fan profiles and lists the disks.
void InitBoardInfo();

int64_t GetHardwareValue(HardwareValue which);
// A value outside its normal range starts with kAlertMarkup.
std::u16string GetBoardInfoText(BoardInfo which);
FanReading ReadFan(Fan fan);
// `socket` is below kDimmCount.
std::u16string GetDimmInfoText(uint8_t socket);

bool IsPageAnimationEnabled();

}  // namespace setupapp
