// How the setup and the board's fan firmware talk to each other.
#pragma once

#include <array>

#include "uefi/base.h"

// The board installs it while it controls the fans. The setup calls nothing of it.
struct FAN_CONTROL_PROTOCOL {
  static constexpr EFI_GUID kGuid = "6903637D-EDB3-4B98-A0C3-D4AC7E878BC3"_guid;
};

// Reads a register of the fan extension card.
struct FAN_CALIBRATION_PROTOCOL {
  static constexpr EFI_GUID kGuid = "4058B109-BA63-4F6A-846C-64A7DCC44FD9"_guid;
  // The register with a bit for each of the card's three headers: set for a PWM fan.
  static constexpr uint8_t kFanTypesBank = 4;
  static constexpr uint8_t kFanTypesRegister = 0x80;
  static constexpr int kFirstFanTypeBit = 4;

  EFI_STATUS(EFIAPI* Read)(uint8_t bank, uint8_t index, uint32_t* value);
};

// The least duty, in percent, at which each fan still turns: one byte for each fan group but the pumps'.
using FanCalibration = std::array<uint8_t, 8>;
inline constexpr char16_t kFanCalibrationName[] = u"FanCalibrateData";
inline constexpr EFI_GUID kFanCalibrationGuid = "948343AC-A700-4FAB-91C1-AC27C16A0CC3"_guid;

// Installing a null interface under it has the board calibrate its fans before the call returns.
inline constexpr EFI_GUID FAN_TUNING_REQUEST_GUID = "11E1E16E-6536-45B2-B4BD-1BD92C0516DC"_guid;

// The setup's 16 FAN_PROFILE_RECORDs, by fan id less 13.
inline constexpr EFI_GUID FAN_PROFILE_TABLE_GUID = "668A01C6-3A88-4C0A-9152-A1B83FB84196"_guid;

// Announces that a fan group of the cached "Setup" has changed. The variable, under kSetupGuid, then holds
// the group's entry of kFanGroupKeys.
inline constexpr EFI_GUID kHardwareMonitorRefreshGuid = "F159888D-5F43-4EA9-B721-F07A77FBBDBC"_guid;
inline constexpr char16_t kHardwareMonitorKeyName[] = u"SetupHWMKey";
