// The curves of one fan, as the setup publishes them for the board's other drivers.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

enum class FanProfileKind : uint32_t { kStandard = 0, kSilent = 1, kTurbo = 2, kManual = 3, kFullSpeed = 4 };

// Degrees Celsius and PWM units (0-255); in the copies that the graphs draw, x and y in pixels.
struct FAN_CURVE {
  static constexpr size_t kPoints = 5;

  std::array<int32_t, kPoints> temperatures;
  std::array<int32_t, kPoints> duties;
};

struct FAN_PROFILE_RECORD {
  // The curves are not stored in the order of the profiles' numbers.
  static constexpr std::array kCurveOrder = {FanProfileKind::kStandard, FanProfileKind::kTurbo,
                                             FanProfileKind::kSilent, FanProfileKind::kFullSpeed,
                                             FanProfileKind::kManual};

  uint32_t fan_id;
  FanProfileKind profile;
  uint32_t variant;
  uint8_t fan_off_available;
  uint8_t fan_off;  // the fan stands still below the manual curve's second point
  uint8_t reserved[2];
  std::array<FAN_CURVE, kCurveOrder.size()> curves;
  uint32_t lowest_temperature;
  uint32_t lowest_duty;

  // Null for a profile that does not exist.
  constexpr const FAN_CURVE* CurveOf(FanProfileKind kind) const {
    for (size_t i = 0; i < curves.size(); ++i) {
      if (kCurveOrder[i] == kind) return &curves[i];
    }
    return nullptr;
  }
  constexpr FAN_CURVE& ManualCurve() { return curves.back(); }
  constexpr const FAN_CURVE& ManualCurve() const { return curves.back(); }
};
static_assert(offsetof(FAN_PROFILE_RECORD, curves) == 16);
static_assert(sizeof(FAN_PROFILE_RECORD) == 224);
