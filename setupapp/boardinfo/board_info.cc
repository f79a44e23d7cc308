#include "setupapp/boardinfo/board_info.h"

#include "engine/core/driver_instance.h"
#include "engine/strings/format.h"
#include "setupapp/boardinfo/cached_settings.h"
#include "setupapp/boardinfo/identity.h"
#include "setupapp/boardinfo/markup.h"
#include "setupapp/boardinfo/storage_list.h"
#include "setupapp/fans/fan_profiles.h"
#include "setupapp/session/session_state.h"
#include "uefi/handles.h"
#include "uefi/hardware.h"
#include "uefi/hob.h"
#include "uefi/platform/cpu_info.h"
#include "uefi/platform/hardware_monitor.h"
#include "uefi/platform/memory_info.h"
#include "uefi/platform/oc_platform.h"
#include "uefi/platform/setup_layout.h"

namespace setupapp {
namespace {

using engine::FormatText;

constexpr uint32_t kBaseClockUnitsPerMegahertz = 10'000;
constexpr uint32_t kStandardBaseClock = 100 * kBaseClockUnitsPerMegahertz;
constexpr int kMillivoltsPerVolt = 1000;

// Both are those of this boot: later edits of the settings must not show. Zero until first asked for.
struct BootClocks {
  uint32_t base_clock = 0;
  uint8_t cpu_ratio = 0;
};

// The early firmware marks a boot for which it has set the stored base clock aside.
bool IsBaseClockOverridden() {
  const auto state = uefi::FindGuidHob(engine::Handles().hob_list, kOcStateHobGuid);
  return state && (ByteAt(*state, kOcStateFlags).value_or(0) & kOcBaseClockOverridden);
}

uint32_t BaseClock() {
  uint32_t& base_clock = BootState<BootClocks>().base_clock;
  if (base_clock) return base_clock;
  ByteReader settings(CachedOcBytes());
  const bool filled = settings.Seek(oc_field::kFilled).U16() != 0;
  const uint32_t stored = settings.Seek(oc_field::kBaseClock).U32();
  return base_clock = filled && stored && !IsBaseClockOverridden() ? stored : kStandardBaseClock;
}

uint8_t PresentRatio() { return uefi::ReadMsr(IA32_PERF_STATUS) >> 8; }

uint8_t CpuRatio() {
  uint8_t& cpu_ratio = BootState<BootClocks>().cpu_ratio;
  if (!cpu_ratio) cpu_ratio = PresentRatio();
  return cpu_ratio;
}

int32_t Temperature(sensor::Temperature id) {
  constexpr int kTenthsPerDegree = 10;
  const auto* monitor = uefi::Locate<HARDWARE_MONITOR_PROTOCOL>();
  return monitor ? monitor->GetTemperature(id) / kTenthsPerDegree : 0;
}

int32_t Voltage(sensor::Voltage id) {
  const auto* monitor = uefi::Locate<HARDWARE_MONITOR_PROTOCOL>();
  return monitor ? monitor->GetVoltage(id) : 0;
}

MEMORY_INFO_PROTOCOL Memory() {
  const auto* memory = uefi::Locate<MEMORY_INFO_PROTOCOL>();
  return memory ? *memory : MEMORY_INFO_PROTOCOL{};
}

std::u16string CpuName() {
  auto* service = uefi::Locate<CPU_INFO_PROTOCOL>();
  const CPU_INFO_RECORD* record = nullptr;
  if (!service || EFI_ERROR(service->GetCpuInfo(service, 0, &record)) || !record) return u" ";
  return FormatText(u"%a", record->name);
}

std::u16string_view AlertIf(bool alert) { return alert ? kAlertMarkup : u""; }

struct NormalRange {
  int64_t lowest = INT64_MIN;
  int64_t highest = INT64_MAX;

  bool Holds(int64_t value) const { return value >= lowest && value <= highest; }
};

constexpr NormalRange WithinTenPercent(int64_t nominal) { return {nominal * 9 / 10, nominal * 11 / 10}; }

std::u16string VoltageText(HardwareValue which, NormalRange normal) {
  const int64_t value = GetHardwareValue(which);
  return FormatText(u"%s%d.%03d V", AlertIf(!normal.Holds(value)), value / kMillivoltsPerVolt,
                    value % kMillivoltsPerVolt);
}

std::u16string TemperatureText(HardwareValue which, NormalRange normal) {
  const int64_t value = GetHardwareValue(which);
  return FormatText(u"%s%d°C", AlertIf(!normal.Holds(value)), value);
}

struct FanSensor {
  sensor::Speed id;
  std::optional<size_t> group = {};  // whose low limit applies
};

// In the order of `Fan`.
constexpr FanSensor FAN_SPEED_TABLE[] = {
    {sensor::kCpuFan, 0},         {sensor::kChassisFan1, 1},   {sensor::kChassisFan2, 2},
    {sensor::kChassisFan3, 3},    {sensor::kAioPump, 4},       {sensor::kHighCurrentFan, 5},
    {sensor::kOptionalCpuFan, 0}, {sensor::kExtensionFan1, 6}, {sensor::kExtensionFan2, 7},
    {sensor::kExtensionFan3, 8},  {sensor::kChassisFan4},      {sensor::kChassisFan5},
    {sensor::kAssistantFan1},     {sensor::kAssistantFan2},    {sensor::kAssistantFan3},
    {sensor::kWaterPump, 4},      {sensor::kFlowRate},         {sensor::kBlockFlowRate},
};

int32_t LowLimit(const FanSensor& fan) {
  constexpr int32_t kRpmPerStep = 100;
  if (!fan.group) return 0;
  const auto steps = ByteAt(CachedSetupBytes(), FanGroupOffset(*fan.group) + offsetof(FAN_GROUP, low_limit));
  return steps ? (*steps + 1) * kRpmPerStep : 0;
}

}  // namespace

void InitBoardInfo() {
  LoadFanCalibration();
  BuildStorageList();
  BaseClock();
  CpuRatio();
}

int64_t GetHardwareValue(HardwareValue which) {
  using enum HardwareValue;
  // clang-format off
  switch (which) {
    case kCpuFrequency:     return int64_t{PresentRatio()} * BaseClock() / kBaseClockUnitsPerMegahertz;
    case kBaseClock:        return BaseClock();
    case kCpuRatio:         return CpuRatio();
    case kCoreVoltage:      return Voltage(sensor::kCoreVoltage);
    case kCpuTemperature:   return Temperature(sensor::kCpuTemperature);
    case kBoardTemperature: return Temperature(sensor::kBoardTemperature);
    case kMemorySpeed:      return Memory().speed;
    case kMemoryVoltage:    return Voltage(sensor::kMemoryVoltage);
    case kAuxiliaryVoltage: return Voltage(sensor::kAuxiliaryVoltage);
    case kMemorySize:       return Memory().size;
    case kRail12V:          return Voltage(sensor::kRail12V);
    case kRail5V:           return Voltage(sensor::kRail5V);
    case kRail3V3:          return Voltage(sensor::kRail3V3);
  }
  // clang-format on
  return 0;
}

std::u16string GetBoardInfoText(BoardInfo which) {
  using enum BoardInfo;
  using Value = HardwareValue;
  // clang-format off
  switch (which) {
    case kBoardAndVersion:    return FormatText(u"%a    BIOS Ver. %a", kBoardModel, kBiosVersion);
    case kCpuName:            return CpuName();
    case kCpuFrequency:       return FormatText(u"%d MHz", GetHardwareValue(Value::kCpuFrequency));
    case kBaseClock:          return FormatText(u"%d.%04d MHz", BaseClock() / kBaseClockUnitsPerMegahertz,
                                                BaseClock() % kBaseClockUnitsPerMegahertz);
    case kCpuRatio:           return FormatText(u"%dx", CpuRatio());
    case kCoreVoltage:        return VoltageText(Value::kCoreVoltage, {.highest = 1550});
    case kCpuTemperature:     return TemperatureText(Value::kCpuTemperature, {.highest = 74});
    case kBoardTemperature:   return TemperatureText(Value::kBoardTemperature, {.highest = 59});
    case kMemorySizeAndSpeed: return FormatText(u"%d MB (DDR4 %dMHz)", Memory().size, Memory().speed);
    case kMemorySpeed:        return FormatText(u"%d MHz", Memory().speed);
    case kMemoryVoltage:      return VoltageText(Value::kMemoryVoltage, {.highest = 1650});
    case kAuxiliaryVoltage:   return VoltageText(Value::kAuxiliaryVoltage, {});
    case kMemorySize:         return FormatText(u"%d MB", Memory().size);
    case kRail3V3:            return VoltageText(Value::kRail3V3, WithinTenPercent(3300));
    case kRail5V:             return VoltageText(Value::kRail5V, WithinTenPercent(5000));
    case kRail12V:            return VoltageText(Value::kRail12V, WithinTenPercent(12'000));
  }
  // clang-format on
  return {};
}

FanReading ReadFan(Fan fan) {
  const FanSensor& row = FAN_SPEED_TABLE[FanIndex(fan)];
  const auto* monitor = uefi::Locate<HARDWARE_MONITOR_PROTOCOL>();
  const int32_t speed = monitor ? monitor->GetFanSpeed(row.id) : 0;
  if (speed == 0) return {speed, FormatText(u"%sN/A", kLabelMarkup)};
  if (speed <= LowLimit(row)) return {speed, FormatText(u"%s%d RPM", kAlertMarkup, speed)};
  return {speed, FormatText(fan == Fan::kFlowRate ? u"%d L/M" : u"%d RPM", speed)};
}

std::u16string GetDimmInfoText(uint8_t socket) {
  constexpr const char16_t* kSocketNames[kDimmCount] = {u"DIMM_A1", u"DIMM_A2", u"DIMM_B1", u"DIMM_B2"};
  const std::u16string label = FormatText(u"%s%s: %s", kLabelMarkup, kSocketNames[socket], kValueMarkup);

  const auto* service = uefi::Locate<DIMM_INFO_PROTOCOL>();
  DIMM_INFO_RECORD dimm{};
  if (!service || EFI_ERROR(service->GetDimmInfo(socket, &dimm))) return label + u"N/A";
  const std::u16string description = ByteReader(BytesOf(dimm)).Ucs2Field(sizeof(dimm.description));
  return label + FormatText(u"%s %dMB %dMHz", description, dimm.size, dimm.speed);
}

bool IsPageAnimationEnabled() { return ByteAt(CachedSetupBytes(), setup_field::kPageAnimationOff) == 0; }

}  // namespace setupapp
