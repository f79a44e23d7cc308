// The board's automatic overclocking, which the tuning wizard offers.
#pragma once

#include "uefi/base.h"

// Both members go by the wizard's two answers in the cached "Setup".
struct TUNING_ESTIMATE_PROTOCOL {
  static constexpr EFI_GUID kGuid = "B4FE32E9-2810-41E0-B443-1DFDAB14E0F0"_guid;
  enum Part : uint64_t { kCpu, kDram };

  uint8_t(EFIAPI* Estimate)(Part part);  // the gain in percent
  void(EFIAPI* Apply)();
};
static_assert(sizeof(TUNING_ESTIMATE_PROTOCOL) == 16);

enum class TuningScenario : uint8_t { kNotChosen, kDailyComputing, kGaming };
enum class TuningCooler : uint8_t { kBox, kTower, kWater, kUnknown };
