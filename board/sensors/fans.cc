#include "board/sensors/fans.h"

#include <algorithm>

#include "uefi/event.h"
#include "uefi/handles.h"
#include "uefi/platform/fan_control.h"
#include "uefi/platform/fan_profile.h"
#include "uefi/platform/hardware_monitor.h"
#include "uefi/variables.h"

namespace board {
namespace {

constexpr int32_t kFullDuty = 255;
constexpr int32_t kStartUpDuty = 128;
constexpr uint8_t kEmptyHeaderPercent = 20;

struct PretendFan {
  sensor::Speed sensor;
  size_t record;  // the place of its header in the setup's table of profiles
  std::optional<size_t> calibration_byte;
  int32_t top_speed;
  uint8_t lowest_percent;
};

// clang-format off
constexpr PretendFan kFans[] = {
    {sensor::kCpuFan,         0, 0,  2200, 16},
    {sensor::kOptionalCpuFan, 0, {}, 2000, 16},
    {sensor::kChassisFan1,    1, 1,  1500, 18},
    {sensor::kChassisFan2,    2, 2,  1400, 25},
    {sensor::kAioPump,        4, {}, 2800, 20},
    {sensor::kExtensionFan1,  7, 5,  1200, 22},
};
// clang-format on

int32_t DutyAt(const FAN_PROFILE_RECORD& record, int32_t degrees) {
  const FAN_CURVE* curve = record.CurveOf(record.profile);
  if (!curve) return kFullDuty;
  const auto& [temperatures, duties] = *curve;
  const bool manual = record.profile == FanProfileKind::kManual;
  const size_t first = manual ? 1 : 0;
  if (degrees < temperatures[first]) return manual && record.fan_off ? 0 : duties[first];

  for (size_t i = first + 1; i < FAN_CURVE::kPoints; ++i) {
    if (degrees >= temperatures[i]) continue;
    const int32_t rise = duties[i] - duties[i - 1];
    return duties[i - 1] + rise * (degrees - temperatures[i - 1]) / (temperatures[i] - temperatures[i - 1]);
  }
  return kFullDuty;
}

void Calibrate() {
  FanCalibration lowest;
  lowest.fill(kEmptyHeaderPercent);
  for (const PretendFan& fan : kFans) {
    if (fan.calibration_byte) lowest[*fan.calibration_byte] = fan.lowest_percent;
  }
  uefi::WriteVariable(kFanCalibrationName, kFanCalibrationGuid, uefi::kPersistent, BytesOf(lowest));
}

EFI_STATUS EFIAPI ReadExtensionCard(uint8_t bank, uint8_t index, uint32_t* value) {
  using Card = FAN_CALIBRATION_PROTOCOL;
  constexpr uint32_t kThreePwmFans = 0b111 << Card::kFirstFanTypeBit;
  if (bank != Card::kFanTypesBank || index != Card::kFanTypesRegister) return EFI_UNSUPPORTED;
  *value = kThreePwmFans;
  return EFI_SUCCESS;
}

// The fans' interfaces, and the copy of the setup's profiles that the fans follow, renewed whenever the setup
// says so. Installed for good, it lives as long as the driver.
struct FanFirmware {
  void ReadProfiles() {
    const auto* table = uefi::Locate<FAN_PROFILE_RECORD>(FAN_PROFILE_TABLE_GUID);
    for (size_t i = 0; table && i < std::size(kFans); ++i) profiles[i] = table[kFans[i].record];
  }

  std::array<std::optional<FAN_PROFILE_RECORD>, std::size(kFans)> profiles;
  FAN_CONTROL_PROTOCOL control;
  FAN_CALIBRATION_PROTOCOL card = {ReadExtensionCard};
  uefi::Event on_table = uefi::Event::OnProtocol(FAN_PROFILE_TABLE_GUID, [this] { ReadProfiles(); });
  uefi::Event on_change = uefi::Event::OnProtocol(kHardwareMonitorRefreshGuid, [this] { ReadProfiles(); });
  uefi::Event on_request = uefi::Event::OnProtocol(FAN_TUNING_REQUEST_GUID, Calibrate);
};

// Null until installed. The speeds are read without a context.
FanFirmware* installed = nullptr;

}  // namespace

void InstallFanControl() {
  if (!installed) installed = new FanFirmware();
  uefi::InstallOnNewHandle(&installed->control);
  uefi::InstallOnNewHandle(&installed->card);
}

int32_t FanSpeed(uint16_t sensor, int32_t cpu_degrees) {
  const PretendFan* fan = std::ranges::find(kFans, sensor, &PretendFan::sensor);
  if (fan == std::end(kFans)) return 0;
  const auto* profile = installed ? &installed->profiles[fan - kFans] : nullptr;
  const int32_t duty = profile && *profile ? DutyAt(**profile, cpu_degrees) : kStartUpDuty;
  return duty < fan->lowest_percent * kFullDuty / 100 ? 0 : fan->top_speed * duty / kFullDuty;
}

}  // namespace board
