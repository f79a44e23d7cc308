/*
 * Keeps a record for each controllable fan and translates between these records and the fan groups
 * in the cached setup bytes. LoadFanCalibration fills the records, so it has to run first: it
 * builds a PWM and a DC variant for each group and puts one in force according to the group's
 * mode. Later calls change the mode, the profile or the manual curve; they edit the cached group,
 * update the record in force and announce the change. Records hold duties of up to 255, the
 * settings hold percent.
 */
#include "setupapp/fans/fan_profiles.h"

#include <algorithm>
#include <cmath>

#include "setupapp/boardinfo/cached_settings.h"
#include "setupapp/session/session_state.h"
#include "uefi/handles.h"
#include "uefi/platform/fan_control.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/variables.h"

namespace setupapp {
namespace {

constexpr int32_t kHighestTemperature = 75;
constexpr int32_t kLowestTemperature = 20;
constexpr int32_t kFullPercent = 100;

enum CurvePoint : size_t { kFirst, kLower, kMiddle, kUpper, kLast };

// The values of a group's mode byte.
struct ModeValues {
  uint8_t automatic, dc, pwm;
};
constexpr uint8_t kUncontrolled = 0;
// The same byte has two meanings: 3 is PWM for the CPU fan but Auto for the others. Modes must
// therefore be compared through Header::modes(), except for 0, which is full speed for both.
constexpr ModeValues kCpuModes = {.automatic = 1, .dc = 2, .pwm = 3};
constexpr ModeValues kOtherModes = {.automatic = 3, .dc = 1, .pwm = 2};

// A fan group of the settings.
struct Header {
  Fan fan;
  // None for the pump, whose lowest duty then comes from the first preset curve.
  std::optional<size_t> calibration_byte;
  // The board tells the type of a fan on one of its own headers; the extension card is asked for the others.
  std::optional<size_t> features_byte;

  bool IsCpu() const { return fan == Fan::kCpu; }
  bool IsPump() const { return fan == Fan::kAioPump; }
  const ModeValues& modes() const { return IsCpu() ? kCpuModes : kOtherModes; }
};

// clang-format off
constexpr Header kHeaders[kFanGroupCount] = {
    {Fan::kCpu,         0,  0},
    {Fan::kChassis1,    1,  2},
    {Fan::kChassis2,    2,  3},
    {Fan::kChassis3,    3,  4},
    {Fan::kAioPump,     {}, 5},
    {Fan::kHighCurrent, 4,  6},
    {Fan::kExtension1,  5,  {}},
    {Fan::kExtension2,  6,  {}},
    {Fan::kExtension3,  7,  {}},
};

constexpr FAN_CURVE kFullSpeedCurve = {{0, 100, 100, 100, 100}, {255, 255, 255, 255, 255}};
// By variant: standard, silent, turbo and full speed, in the order of FanProfileKind.
constexpr FAN_CURVE kPresetCurves[2][4] = {
    {{{20, 65, 70, 70, 100}, {51, 178, 255, 255, 255}},
     {{20, 55, 60, 60, 100}, {51, 178, 255, 255, 255}},
     {{20, 70, 75, 75, 100}, {51, 178, 255, 255, 255}}, kFullSpeedCurve},
    {{{30, 70, 70, 70, 100}, {153, 255, 255, 255, 255}},
     {{30, 60, 60, 60, 100}, {153, 255, 255, 255, 255}},
     {{30, 75, 75, 75, 100}, {153, 255, 255, 255, 255}}, kFullSpeedCurve},
};
// clang-format on

// Each group's two variants, and the records in force. Other drivers keep pointers to the latter, so they
// last for the boot.
struct FanProfiles {
  // The presets are indexed by group and variant, the current records by fan. The water pump has
  // no group of its own, so it has a slot among the latter alone.
  FAN_PROFILE_RECORD presets[kFanGroupCount][2];
  FAN_PROFILE_RECORD current[FanIndex(Fan::kWaterPump) + 1];
};

FanProfiles& Profiles() { return BootState<FanProfiles>(); }

// The water pump shares the settings of the AIO pump. For a fan that is not listed, the search
// ends at kFanGroupCount, which becomes nothing.
std::optional<size_t> GroupOf(Fan fan) {
  const size_t group =
      std::ranges::find(kHeaders, fan == Fan::kWaterPump ? Fan::kAioPump : fan, &Header::fan) - kHeaders;
  return group < kFanGroupCount ? std::optional(group) : std::nullopt;
}

// Null when the cache lacks it.
FAN_GROUP* CachedGroup(size_t group) {
  const MutableByteSpan setup = CachedSetupBytes();
  // The cache must reach to the group's end, not just to its start. The pointer leads into the
  // cache itself, so a write through it edits the settings.
  if (setup.size() < FanGroupOffset(group + 1)) return nullptr;
  return reinterpret_cast<FAN_GROUP*>(&setup[FanGroupOffset(group)]);
}

bool IsDcFanOnExtensionCard(Fan fan) {
  using Card = FAN_CALIBRATION_PROTOCOL;
  const auto* card = uefi::Locate<Card>();
  uint32_t pwm_fans = 0;
  // Without a card, or when the read fails, the answer is no, and VariantInForce takes PWM.
  if (!card || EFI_ERROR(card->Read(Card::kFanTypesBank, Card::kFanTypesRegister, &pwm_fans))) return false;
  // A set bit marks a PWM fan, so a clear one means DC.
  return !(pwm_fans >> (Card::kFirstFanTypeBit + FanIndex(fan) - FanIndex(Fan::kExtension1)) & 1);
}

// A mode chosen by hand decides by itself; Auto and full speed go by the detected type of the fan.
uint32_t VariantInForce(const Header& header, uint8_t mode) {
  if (mode == header.modes().dc) return kDcControl;
  if (mode == header.modes().pwm) return kPwmControl;
  if (!header.features_byte) return IsDcFanOnExtensionCard(header.fan) ? kDcControl : kPwmControl;

  const uint8_t type =
      ByteAt(FindCachedBytes(kFanFeaturesName, kFanFeaturesGuid), *header.features_byte).value_or(0);
  // Type 1 is DC in both cases, and a missing type counts as 0, which is PWM. Any other type gives
  // PWM under Auto but DC at full speed.
  return (mode == header.modes().automatic ? type == 1 : type != 0) ? kDcControl : kPwmControl;
}

// The variant whose lowest duty the calibration has measured.
std::optional<uint32_t> CalibratedVariant(const Header& header, uint8_t mode) {
  if (!header.calibration_byte || (mode == kUncontrolled && !header.IsCpu())) return std::nullopt;
  // These headers are calibrated under PWM control unless DC control was chosen by hand.
  if (header.fan == Fan::kChassis3 || !header.features_byte)
    return mode == header.modes().dc ? kDcControl : kPwmControl;
  return VariantInForce(header, mode);
}

// The lowest duty that the board measured for this variant, if it did. The board writes the calibration,
// and a byte above full duty is no measurement.
std::optional<int32_t> CalibratedDuty(const Header& header, uint8_t mode, uint32_t variant,
                                      const std::optional<FanCalibration>& calibration) {
  if (!calibration || CalibratedVariant(header, mode) != variant) return std::nullopt;
  // The variants can match only if the header has a calibration byte, so it needs no check of its
  // own here.
  const uint8_t percent = (*calibration)[*header.calibration_byte];
  if (percent > kFullPercent) return std::nullopt;
  return PercentToPwm(percent);
}

FAN_PROFILE_RECORD BuildRecord(const Header& header, const FAN_GROUP& settings, uint32_t variant,
                               const std::optional<FanCalibration>& calibration) {
  constexpr int32_t kLowestDcCpuTemperature = 40;
  const bool dc = variant == kDcControl;

  FAN_PROFILE_RECORD record{};
  record.fan_id = static_cast<uint32_t>(header.fan);
  // Mode 0 overrides the stored profile, which stays in the settings.
  record.profile =
      settings.mode == kUncontrolled ? FanProfileKind::kFullSpeed : FanProfileKind{settings.profile};
  record.variant = variant;
  record.fan_off_available = dc && !header.IsCpu() && !header.IsPump();
  record.fan_off = dc && !header.IsCpu() ? settings.fan_off : 0;
  // The presets go in before the lowest duty is set, because its fallback is the first point of
  // the first curve: 51 under PWM, 153 under DC.
  std::ranges::copy(kPresetCurves[variant], record.curves.begin());
  record.lowest_temperature = dc && header.IsCpu() ? kLowestDcCpuTemperature : kLowestTemperature;
  record.lowest_duty = CalibratedDuty(header, settings.mode, variant, calibration)
                           .value_or(record.curves.front().duties[kFirst]);

  const int32_t start = header.IsPump() ? 0 : kLowestTemperature;
  // The first and the last point are not stored. They are made here from the start, the lowest
  // duty, 75 degrees and full duty, so lowest_duty must be set by now.
  record.ManualCurve() = {
      {start, settings.lower_temperature[variant], settings.middle_temperature[variant],
       settings.upper_temperature[variant], kHighestTemperature},
      {static_cast<int32_t>(record.lowest_duty), PercentToPwm(settings.lower_duty[variant]),
       PercentToPwm(settings.middle_duty[variant]), PercentToPwm(settings.upper_duty[variant]), kFullDuty}};
  ClampFanCurve(record.ManualCurve(), start);
  return record;
}

void StoreManualCurve(FAN_GROUP& settings, const FAN_CURVE& curve, uint32_t variant, int32_t lowest_duty) {
  settings.lower_temperature[variant] = curve.temperatures[kLower];
  settings.lower_duty[variant] = PwmToPercent(std::max(curve.duties[kLower], lowest_duty));
  settings.middle_temperature[variant] = curve.temperatures[kMiddle];
  settings.middle_duty[variant] = PwmToPercent(curve.duties[kMiddle]);
  settings.upper_temperature[variant] = std::min(curve.temperatures[kUpper], kHighestTemperature);
  // A fan that could stall at the highest temperature runs at full speed there instead.
  settings.upper_duty[variant] = curve.duties[kUpper] < lowest_duty
                                     ? kFullPercent
                                     : std::min(PwmToPercent(curve.duties[kUpper]), kFullPercent);
}

void NotifyHardwareMonitorKey(uint16_t key) {
  // The key is published before the event, so that whoever hears the event finds the new key.
  uefi::PublishVariable(kHardwareMonitorKeyName, kSetupGuid, uefi::kVolatile, BytesOf(key));
  uefi::Announce(kHardwareMonitorRefreshGuid);
}

}  // namespace

// Rounds to the nearest: 20 percent is 51, and 50 percent is 128. A percentage survives the way
// there and back, but a duty may not: 52 turns into 20 percent and then into 51.
int32_t PercentToPwm(int32_t percent) {
  return std::lround(static_cast<float>(percent) * kFullDuty / kFullPercent);
}

int32_t PwmToPercent(int32_t duty) {
  return std::lround(static_cast<float>(duty) * kFullPercent / kFullDuty);
}

void LoadFanCalibration() {
  const auto calibration = uefi::ReadVariableAs<FanCalibration>(kFanCalibrationName, kFanCalibrationGuid);
  FanProfiles& profiles = Profiles();
  for (size_t group = 0; group < kFanGroupCount; ++group) {
    const Header& header = kHeaders[group];
    const FAN_GROUP* cached = CachedGroup(group);
    // A group that the cache lacks becomes all zero, and so a fan at full speed.
    const FAN_GROUP settings = cached ? *cached : FAN_GROUP{};
    for (const uint32_t variant : {kPwmControl, kDcControl})
      profiles.presets[group][variant] = BuildRecord(header, settings, variant, calibration);
    profiles.current[FanIndex(header.fan)] = profiles.presets[group][VariantInForce(header, settings.mode)];
  }
  profiles.current[FanIndex(Fan::kWaterPump)] = profiles.current[FanIndex(Fan::kAioPump)];

  EFI_HANDLE handle = nullptr;
  // The null handle has the firmware create one. What is published is the address of the records,
  // so later changes to them show through it.
  gBS->InstallProtocolInterface(&handle, &FAN_PROFILE_TABLE_GUID, EFI_NATIVE_INTERFACE, profiles.current);
}

const FAN_PROFILE_RECORD& CurrentFanProfile(Fan fan) {
  static constexpr FAN_PROFILE_RECORD kNoRecord{};
  return GroupOf(fan) ? Profiles().current[FanIndex(fan)] : kNoRecord;
}

void LoadFanPresetProfile(Fan fan, uint32_t variant) {
  const auto group = GroupOf(fan);
  if (!group) return;
  FanProfiles& profiles = Profiles();
  const FAN_PROFILE_RECORD& record = profiles.current[FanIndex(fan)] = profiles.presets[*group][variant];
  WriteFanProfileToSetup(fan, record.profile, record.ManualCurve(), variant, record.fan_off);
}

std::optional<FanControl> StoredFanControl(Fan fan) {
  const auto group = GroupOf(fan);
  const FAN_GROUP* settings = group ? CachedGroup(*group) : nullptr;
  if (!settings) return std::nullopt;
  const ModeValues& modes = kHeaders[*group].modes();
  if (settings->mode == modes.automatic) return FanControl::kAuto;
  if (settings->mode == modes.pwm) return FanControl::kPwm;
  if (settings->mode == modes.dc) return FanControl::kDc;
  return std::nullopt;
}

void WriteFanControl(Fan fan, FanControl control) {
  const auto group = GroupOf(fan);
  FAN_GROUP* settings = group ? CachedGroup(*group) : nullptr;
  if (!settings || settings->mode == kUncontrolled) return;
  const Header& header = kHeaders[*group];
  const ModeValues& modes = header.modes();
  settings->mode = control == FanControl::kAuto ? modes.automatic
                   : control == FanControl::kDc ? modes.dc
                                                : modes.pwm;
  // The profile is the one on show, which the presets may not know yet.
  const uint32_t variant = VariantInForce(header, settings->mode);
  FAN_PROFILE_RECORD& record = Profiles().current[FanIndex(fan)];
  // Taken before the record is replaced. WriteFanProfileToSetup then finds a mode that already
  // leads to this variant and leaves it as it was set above.
  const FanProfileKind profile = record.profile;
  record = Profiles().presets[*group][variant];
  WriteFanProfileToSetup(fan, profile, record.ManualCurve(), variant, record.fan_off);
}

// The curve comes by value, since callers pass the one in the very record that is changed here.
void WriteFanProfileToSetup(Fan fan, FanProfileKind profile, FAN_CURVE curve, uint32_t variant,
                            bool fan_off) {
  const auto group = GroupOf(fan);
  FAN_GROUP* settings = group ? CachedGroup(*group) : nullptr;
  if (!settings) return;
  const Header& header = kHeaders[*group];
  FAN_PROFILE_RECORD& record = Profiles().current[FanIndex(fan)];

  record.profile = profile;
  if (profile == FanProfileKind::kFullSpeed) {
    settings->mode = kUncontrolled;
  } else {
    // A profile is no choice of mode: the mode changes only where it would drive the fan another way.
    const uint8_t wanted = variant == kDcControl ? header.modes().dc : header.modes().pwm;
    // A chassis fan on Auto that was detected as DC keeps mode 3 when the variant is DC, but gets
    // mode 2 when it is PWM. Coming from full speed, mode 0 becomes DC or PWM, not Auto.
    const bool keeps = settings->mode == header.modes().automatic
                           ? VariantInForce(header, settings->mode) == variant
                           : settings->mode == wanted;
    if (!keeps) settings->mode = wanted;
    settings->profile = static_cast<uint8_t>(profile);
  }
  if (profile == FanProfileKind::kManual) {
    if (variant == kDcControl && !header.IsCpu()) settings->fan_off = record.fan_off = fan_off;
    // The preset has to learn the curve too, or the next change of mode would bring back the old
    // one from there.
    FAN_PROFILE_RECORD& preset = Profiles().presets[*group][variant];
    preset.ManualCurve() = record.ManualCurve() = curve;
    StoreManualCurve(*settings, curve, variant, preset.lowest_duty);
  }
  NotifyHardwareMonitorKey(kFanGroupKeys[*group]);
}

// With start 20, the temperatures 20, 70, 60, 90, 75 end as 20, 55, 60, 75, 75. `start` may be at
// most 65; above that, the lower point would fall below it.
void ClampFanCurve(FAN_CURVE& curve, int32_t start) {
  constexpr int32_t kGap = 5;
  auto& temperatures = curve.temperatures;
  temperatures[kFirst] = start;
  for (int32_t point = kLower; point <= int32_t{kLast}; ++point)
    temperatures[point] = std::max(temperatures[point], start + kGap * (point - 1));

  // Works backwards from the last point, as each limit comes from the point after it, which must
  // be settled by then. The upper and the last point may coincide; the gap of 5 holds below them.
  temperatures[kLast] = std::min(temperatures[kLast], kHighestTemperature);
  temperatures[kUpper] = std::min(temperatures[kUpper], temperatures[kLast]);
  temperatures[kMiddle] = std::min(temperatures[kMiddle], temperatures[kUpper] - kGap);
  temperatures[kLower] = std::min(temperatures[kLower], temperatures[kMiddle] - kGap);
}

}  // namespace setupapp
