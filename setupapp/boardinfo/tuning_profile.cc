#include "setupapp/boardinfo/tuning_profile.h"

#include <algorithm>

#include "engine/core/driver_instance.h"
#include "setupapp/boardinfo/cached_settings.h"
#include "setupapp/session/session_state.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/protocols/status_code.h"

namespace setupapp {
namespace {

struct OcReference {
  std::optional<uint8_t> tuning;
};

std::optional<uint8_t>& RecordedTuning() { return SessionState<OcReference>().tuning; }
std::optional<uint8_t> OcTuning() { return ByteAt(CachedOcBytes(), oc_field::kTuning); }

void ApplyTuningProfileToOcSettings(TuningProfile profile) {
  constexpr uint32_t kBoardEventCode = 4;
  constexpr uint32_t kNormalChosen = 0x0302908E;
  constexpr uint32_t kExtremeChosen = 0x0302908D;

  if (profile == TuningProfile::kCustomised) return;
  if (!SetByte(CachedOcBytes(), oc_field::kTuning, static_cast<uint8_t>(profile))) return;
  RecordOcSettingsState();
  if (profile == TuningProfile::kNormal) uefi::ReportStatusCode(kBoardEventCode, kNormalChosen);
  if (profile == TuningProfile::kExtreme) uefi::ReportStatusCode(kBoardEventCode, kExtremeChosen);
}

bool StoreProfile(TuningProfile profile) {
  return SetByte(CachedSetupBytes(), setup_field::kTuningProfile, static_cast<uint8_t>(profile));
}

}  // namespace

TuningProfile GetTuningProfile() {
  const TuningProfile stored{ByteAt(CachedSetupBytes(), setup_field::kTuningProfile).value_or(0)};
  return std::min(stored, TuningProfile::kCustomised);
}

void SetTuningProfile(TuningProfile profile) {
  if (profile == GetTuningProfile() || !StoreProfile(profile)) return;
  ApplyTuningProfileToOcSettings(profile);
  engine::SetResetRequired(true);
}

void CheckOcSettingsChange() {
  const auto tuning = OcTuning();
  if (tuning && RecordedTuning() && tuning != RecordedTuning()) StoreProfile(TuningProfile::kCustomised);
  if (!RecordedTuning()) RecordOcSettingsState();
}

void RecordOcSettingsState() { RecordedTuning() = OcTuning(); }

}  // namespace setupapp
