#include "board/forms/tabs/tabs.h"
#include "uefi/handles.h"
#include "uefi/platform/board_forms.h"
#include "uefi/platform/hardware_monitor.h"
#include "uefi/text.h"

namespace board {
namespace {

enum class Unit { kCelsius, kRpm, kVolt };

struct SensorRow {
  const char16_t* prompt;
  uint16_t sensor;
  Unit unit;
};

// clang-format off
constexpr SensorRow kSensorRows[] = {
    {u"CPU Temperature",         sensor::kCpuTemperature,   Unit::kCelsius},
    {u"Motherboard Temperature", sensor::kBoardTemperature, Unit::kCelsius},
    {u"CPU Fan Speed",           sensor::kCpuFan,           Unit::kRpm},
    {u"Chassis Fan 1 Speed",     sensor::kChassisFan1,      Unit::kRpm},
    {u"Chassis Fan 2 Speed",     sensor::kChassisFan2,      Unit::kRpm},
    {u"Chassis Fan 3 Speed",     sensor::kChassisFan3,      Unit::kRpm},
    {u"AIO Pump Speed",          sensor::kAioPump,          Unit::kRpm},
    {u"CPU Core Voltage",        sensor::kCoreVoltage,      Unit::kVolt},
    {u"3.3V Voltage",            sensor::kRail3V3,          Unit::kVolt},
    {u"5V Voltage",              sensor::kRail5V,           Unit::kVolt},
    {u"12V Voltage",             sensor::kRail12V,          Unit::kVolt},
};

constexpr const char16_t* kFanNames[kFanGroupCount] = {
    u"CPU Fan",       u"Chassis Fan 1",    u"Chassis Fan 2",   u"Chassis Fan 3",   u"AIO Pump / W_PUMP+",
    u"High Amp Fan",  u"Extension Fan 1",  u"Extension Fan 2", u"Extension Fan 3",
};
// clang-format on

constexpr size_t kCpuGroup = 0;
constexpr size_t kPumpGroup = 4;

// Each row has a string of its own, which the callback rewrites.
constexpr EFI_STRING_ID kFirstReadingString = 7900;
constexpr char16_t kNoReading[] = u"N/A";

std::u16string Reading(const SensorRow& row) {
  const auto* monitor = uefi::Locate<HARDWARE_MONITOR_PROTOCOL>();
  if (!monitor) return kNoReading;
  if (row.unit == Unit::kCelsius) {
    const int32_t degrees = monitor->GetTemperature(row.sensor) / 10;
    return degrees > 0 ? uefi::ToDecimal(degrees) + u"°C" : kNoReading;
  }
  if (row.unit == Unit::kRpm) {
    const int32_t speed = monitor->GetFanSpeed(row.sensor);
    return speed > 0 ? uefi::ToDecimal(speed) + u" RPM" : kNoReading;
  }
  const int32_t mv = monitor->GetVoltage(row.sensor);
  return mv > 0 ? uefi::ToDecimal(mv / 1000) + u"." + uefi::ToDecimal(mv % 1000, 3) + u" V" : kNoReading;
}

// Setup calls an interactive one-of of this tab back again and again.
void Sensor(Menu& menu, size_t row) {
  const auto reading = static_cast<EFI_STRING_ID>(kFirstReadingString + row);
  menu.ForAdministrator([&] {
    menu.forms().OneOf({.prompt = kSensorRows[row].prompt,
                        .help = u"Choose Ignore to have this reading neither shown nor checked at start.",
                        .id = static_cast<uint16_t>(kFirstSensorQuestion + row),
                        .storage = menu.StorageOf(Setup(setup_field::kSensorsIgnored + row)),
                        .flags = EFI_IFR_FLAG_CALLBACK,
                        .standard = kOff},
                       {{{reading, kNoReading}, kOff}, {u"Ignore", kOn}});
  });
}

struct CurvePoint {
  const char16_t* temperature_prompt;
  const char16_t* duty_prompt;
  size_t temperature_offset;
  size_t duty_offset;
  uint8_t temperature[2];  // the defaults for PWM and for DC control
  uint8_t duty[2];
};

// clang-format off
constexpr CurvePoint kManualCurve[] = {
    {u"  Upper Temperature (°C)",  u"  Upper Duty Cycle (%)",
     offsetof(FAN_GROUP, upper_temperature),  offsetof(FAN_GROUP, upper_duty),  {70, 70}, {100, 100}},
    {u"  Middle Temperature (°C)", u"  Middle Duty Cycle (%)",
     offsetof(FAN_GROUP, middle_temperature), offsetof(FAN_GROUP, middle_duty), {45, 55}, {50, 80}},
    {u"  Lower Temperature (°C)",  u"  Lower Duty Cycle (%)",
     offsetof(FAN_GROUP, lower_temperature),  offsetof(FAN_GROUP, lower_duty),  {30, 40}, {20, 60}},
};
// clang-format on

void ManualCurve(Menu& menu, size_t group, bool dc) {
  const size_t start = FanGroupOffset(group) + dc;
  for (const CurvePoint& point : kManualCurve) {
    menu.Number({point.temperature_prompt, Setup(start + point.temperature_offset), point.temperature[dc],
                 u"At this temperature the fan runs at the duty cycle below."},
                {0, 75});
    menu.Number({point.duty_prompt, Setup(start + point.duty_offset), point.duty[dc],
                 u"The share of full speed. Between two points the speed rises evenly."},
                {0, 100});
  }
}

void Fan(Menu& menu, size_t group) {
  const auto at = [group](size_t offset) { return Setup(FanGroupOffset(group) + offset); };
  constexpr uint16_t kManual = 3;
  const bool cpu = group == kCpuGroup;
  const uint16_t automatic = cpu ? 1 : 3;
  const uint16_t dc = cpu ? 2 : 1;
  const uint16_t pwm = cpu ? 3 : 2;

  const uint16_t mode =
      menu.OneOf({u"Control Mode",
                  at(offsetof(FAN_GROUP, mode)),
                  {group == kPumpGroup ? kOff : automatic, kOff},
                  u"DC for a fan with three pins, PWM for one with four. Disabled runs it at full speed.",
                  kFanGroupKeys[group]},
                 {{u"Disabled", kOff}, {u"Auto", automatic}, {u"DC Mode", dc}, {u"PWM Mode", pwm}});
  menu.ShowIf(!Equals(mode, kOff), [&] {
    menu.OneOf(
        {u"Speed Low Limit", at(offsetof(FAN_GROUP, low_limit)), 1, u"A slower fan is shown as a fault."},
        {{u"200 RPM", 1}, {u"300 RPM", 2}, {u"400 RPM", 3}, {u"500 RPM", 4}, {u"600 RPM", 5}});
    const uint16_t profile = menu.OneOf(
        {u"Profile", at(offsetof(FAN_GROUP, profile)), 0, u"How the speed follows the temperature."},
        {{u"Standard", 0}, {u"Silent", 1}, {u"Turbo", 2}, {u"Manual", kManual}});
    menu.ShowIf(Equals(profile, kManual) && !Equals(mode, dc), [&] { ManualCurve(menu, group, false); });
    menu.ShowIf(Equals(profile, kManual) && Equals(mode, dc), [&] {
      ManualCurve(menu, group, true);
      if (cpu) return;
      menu.Tick({u"  Allow Fan Stop", at(offsetof(FAN_GROUP, fan_off)), kOff,
                 u"Stops the fan below the lower temperature."});
    });
  });
}

void Fans(Menu& menu) {
  for (size_t group = 0; group < kFanGroupCount; ++group) {
    menu.SubMenu(kFirstFanForm + group, kFanNames[group], u"How this header's fan is driven, and its curve.",
                 [group](Menu& menu) { Fan(menu, group); });
  }
}

}  // namespace

void MonitorTab(Menu& menu) {
  for (size_t row = 0; row < std::size(kSensorRows); ++row) {
    if (row > 0 && kSensorRows[row].unit != kSensorRows[row - 1].unit) menu.Separator();
    Sensor(menu, row);
  }
  menu.Separator();
  menu.SubMenu(board_form::kFans, u"W-Fan Configuration", u"The control of each fan and pump.", Fans);
}

std::optional<SensorReading> ReadSensorRow(uint16_t question_id) {
  const size_t row = question_id - kFirstSensorQuestion;
  if (row >= std::size(kSensorRows)) return std::nullopt;
  return SensorReading{static_cast<EFI_STRING_ID>(kFirstReadingString + row), Reading(kSensorRows[row])};
}

}  // namespace board
