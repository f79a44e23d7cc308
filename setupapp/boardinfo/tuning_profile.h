// The system tuning profile, kept in step with the overclocking settings. All of it works on the cache.
#pragma once

#include <cstdint>

namespace setupapp {

// The last one is never chosen: it says that the overclocking settings were changed by hand.
enum class TuningProfile : uint8_t { kNormal, kFast, kExtreme, kCustomised };

TuningProfile GetTuningProfile();
// A change takes a reset.
void SetTuningProfile(TuningProfile profile);

// Makes the profile kCustomised when the overclocking settings have changed since they were recorded.
void CheckOcSettingsChange();
void RecordOcSettingsState();

}  // namespace setupapp
