// The fans' profiles and curves, built from the cached settings and written back into them.
#pragma once

#include <optional>

#include "setupapp/boardinfo/board_info.h"
#include "uefi/platform/fan_profile.h"

namespace setupapp {

// The variants of a record: how the fan is driven.
inline constexpr uint32_t kPwmControl = 0;
inline constexpr uint32_t kDcControl = 1;

inline constexpr int32_t kFullDuty = 255;

int32_t PercentToPwm(int32_t percent);
int32_t PwmToPercent(int32_t duty);

// Builds all records anew, and publishes the current ones.
void LoadFanCalibration();

// The record that is in force. All zero for a fan that cannot be controlled.
const FAN_PROFILE_RECORD& CurrentFanProfile(Fan fan);

// Puts the fan's record for that variant in force.
void LoadFanPresetProfile(Fan fan, uint32_t variant);

// How a fan is driven, as its settings say.
enum class FanControl : uint8_t { kAuto, kPwm, kDc };

// Nothing for a fan at full speed, which has no mode.
std::optional<FanControl> StoredFanControl(Fan fan);

// Stores the mode of a fan that is not at full speed, and puts in force the record of the variant that the
// mode leads to.
void WriteFanControl(Fan fan, FanControl control);

// Stores the profile and tells the board. A mode that leads to the variant already, Auto among them, stays.
// The curve and `fan_off` count for the manual profile only.
void WriteFanProfileToSetup(Fan fan, FanProfileKind profile, FAN_CURVE curve, uint32_t variant, bool fan_off);

// Puts the temperatures in rising order, from `start` to at most 75 degrees.
void ClampFanCurve(FAN_CURVE& curve, int32_t start);

}  // namespace setupapp
