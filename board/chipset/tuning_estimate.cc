#include "board/chipset/tuning_estimate.h"

#include "board/forms/stores.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_services.h"
#include "uefi/platform/tuning_estimate.h"

namespace board {
namespace {

constexpr int kStockCoreRatio = 40;
constexpr int kStockMemoryMegahertz = 2133;
constexpr int kMemoryMegahertzPerRatio = 200;
constexpr uint8_t kSyncAllCores = 1;

struct Tuning {
  uint8_t core_ratio;
  uint8_t memory_ratio;
};

// Empty unless setup has all of it.
MutableByteSpan CachedStore(StoreName store) {
  const auto* services = uefi::Locate<SETUP_SERVICES_PROTOCOL>();
  const StoreInfo& info = InfoOf(store);
  uint8_t* bytes = nullptr;
  size_t size = 0;
  if (!services || EFI_ERROR(services->FindCachedVariable(info.name, &info.guid, &bytes, &size)) ||
      size < info.size)
    return {};
  return {bytes, size};
}

// A better cooler buys core ratio; a gamer gets a step more of everything.
Tuning ChooseTuning() {
  ByteReader setup(CachedStore(StoreName::kSetup));
  const bool gaming =
      setup.Seek(setup_field::kTuningScenario).Read<TuningScenario>() == TuningScenario::kGaming;
  const auto cooler = setup.Seek(setup_field::kTuningCooler).Read<TuningCooler>();
  const uint8_t ratio = cooler == TuningCooler::kWater ? 49 : cooler == TuningCooler::kTower ? 47 : 45;
  return gaming ? Tuning{static_cast<uint8_t>(ratio + 1), 13} : Tuning{ratio, 12};
}

uint8_t EFIAPI Estimate(TUNING_ESTIMATE_PROTOCOL::Part part) {
  const auto gain = [](int tuned, int stock) { return (tuned - stock) * 100 / stock; };
  const Tuning tuning = ChooseTuning();
  return part == TUNING_ESTIMATE_PROTOCOL::kCpu
             ? gain(tuning.core_ratio, kStockCoreRatio)
             : gain(tuning.memory_ratio * kMemoryMegahertzPerRatio, kStockMemoryMegahertz);
}

void EFIAPI Apply() {
  const MutableByteSpan settings = CachedStore(StoreName::kOverclocking);
  if (settings.empty()) return;
  const Tuning tuning = ChooseTuning();
  settings[oc_field::kCoreRatioMode] = kSyncAllCores;
  settings[oc_field::kCoreRatios] = tuning.core_ratio;
  settings[oc_field::kMemoryFrequency] = tuning.memory_ratio;
  settings[oc_field::kFilled] = 1;
}

}  // namespace

void InstallTuningEstimate() {
  static TUNING_ESTIMATE_PROTOCOL protocol = {Estimate, Apply};
  uefi::InstallOnNewHandle(&protocol);
}

}  // namespace board
