// The tabs of the board's setup, one to a file.
#pragma once

#include "board/forms/menu.h"
#include "uefi/platform/board_forms.h"

namespace board {

void MainTab(Menu& menu);
void TuningTab(Menu& menu);
void AdvancedTab(Menu& menu);
void MonitorTab(Menu& menu);
void BootTab(Menu& menu);
void ToolTab(Menu& menu);
void ExitTab(Menu& menu);

// The forms that setup does not know by number. Its review of changes leaves out those of the second group.
enum SubForm : uint16_t {
  kSecurityForm = 12000,
  kPowerDeliveryForm,
  kProcessorPowerForm,
  kSystemAgentForm,
  kStorageForm,
  kOnboardDevicesForm,
  kLightingForm,
  kUsbForm,
  kUsbPortsForm,
  kPowerManagementForm,
  kNetworkStackForm,
  kTrustedComputingForm,
  kBootConfigurationForm,
  kCsmForm,
  kLegacyOrderForm,
  kDriverOrderForm,
  kFirstFanForm,  // and one more for each further fan group

  kDriveSecurityForm = board_form::kDriveSecurity,
  kDriverHealthForm = board_form::kDriverHealth,
  kDriverControllersForm = board_form::kDriverControllers,
  kDeleteBootOptionForm = board_form::kDeleteBootOption,
};

// The questions that the form set's callback answers.
enum CallbackQuestion : uint16_t {
  kOcProfileQuestion = 0x200,
  kFirstSensorQuestion = 0x220,
};

// The row of the Monitor tab with that question id shows its reading as the text of this string.
struct SensorReading {
  EFI_STRING_ID string;
  std::u16string text;
};
std::optional<SensorReading> ReadSensorRow(uint16_t question_id);

}  // namespace board
