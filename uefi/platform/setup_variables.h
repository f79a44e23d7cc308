// The variables that the engine shares with the board's drivers and forms.
// resources/setup_data.toml lists the same ones for the compiled setup data.
#pragma once

#include "uefi/base.h"

// "Setup": the board's own settings.
inline constexpr EFI_GUID kSetupGuid = "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid;
inline constexpr size_t kSetupSize = 4697;

// "QELKVBSetup"; also the vendor of "SetupTimeout" (u16, seconds) and "UserDefaults".
inline constexpr EFI_GUID kEngineVariableGuid = "C811FA38-42C8-4579-A9BB-60E94EDDFB34"_guid;

struct [[gnu::packed]] PASSWORD_RECORD {
  static constexpr size_t kPasswordLength = 20;
  // The value of `quiet_boot` that scales the logo to the monitor's own resolution.
  static constexpr uint8_t kNativeLogo = 2;

  char16_t user_password[kPasswordLength];  // All zero: not installed.
  char16_t administrator_password[kPasswordLength];
  uint8_t quiet_boot;  // Not 0: POST shows the logo.
};
static_assert(sizeof(PASSWORD_RECORD) == 81);
inline constexpr size_t kPasswordImagesSize = offsetof(PASSWORD_RECORD, quiet_boot);

// "StdDefaults" and "MfgDefaults": variable-store images with default copies of setup variables.
inline constexpr EFI_GUID kDefaultImagesGuid = "4599D26F-1A11-49B8-B91F-858745CFF824"_guid;
inline constexpr EFI_GUID kDefaultBootOrderGuid = "45CF35F6-0D6E-4D04-856A-0370A5B16F53"_guid;
inline constexpr EFI_GUID kDefaultDriverOrderGuid = "DE788BED-B6E2-4290-BDC8-2ABB65D62178"_guid;
inline constexpr EFI_GUID kDefaultLegacyDevOrderGuid = "3C4EAD08-45AE-4315-8D15-A60EAA8CAF69"_guid;

inline constexpr EFI_GUID kSystemAccessGuid = "E770BB69-BCB4-4D04-9E97-23FF9456FEAC"_guid;

// A question becomes a special control when a SUPPRESS_IF or GRAYOUT_IF in front of it tests a
// question of one of the variables below. The value compared is the argument; 0xFFFF makes a list
// with as many rows as the variable's first u16 says.

// "BootManager": one row for each boot option.
inline constexpr EFI_GUID kBootManagerGuid = "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid;
// "BootNowCount": one row for each boot entry, which boots it.
inline constexpr EFI_GUID kBootNowCountGuid = "052E6EB0-F240-42C5-8309-45874545C6B4"_guid;
// "DriverManager": one row for each driver option.
inline constexpr EFI_GUID kDriverManagerGuid = "C0B4FB05-15E5-4588-9FE9-B3D39C067715"_guid;
// "LegacyDev" and "LegacyGroup": legacy groups and their devices. Also "LegacyDevOrder".
inline constexpr EFI_GUID kLegacyDevOrderGuid = "A56074DB-65FE-45F7-BD21-2D2BDD8E9652"_guid;
// "IDESecDev": one row for each drive with ATA security.
inline constexpr EFI_GUID kHddSecurityGuid = "3DD0DE67-02D7-4129-914A-9F377CC34B0D"_guid;
// "DynamicPageCount": the list of other drivers' form sets.
inline constexpr EFI_GUID kDynamicPageCountGuid = "B63BF800-F267-4F55-9217-E97FB3B69846"_guid;
// "DrvHealthCtrlCnt": one row for each controller of a driver that reports its health.
inline constexpr EFI_GUID kDriverHealthControllersGuid = "58279C2D-FB19-466E-B42E-CD437016DC25"_guid;

// These variables (u16) are never stored: they only mark controls.
// "DriverHealthList": the drivers that report their health.
inline constexpr EFI_GUID kDriverHealthListGuid = "6D0B2F41-93A7-4C58-8E1D-52C7A4F0B936"_guid;
// "PlatformLangCodes": the language question.
inline constexpr EFI_GUID kLanguageListGuid = "2E8C5A17-B4D9-4F03-A6E2-7C19D0835B4F"_guid;
// "SetupAction": the argument is an action of the graphical setup, such as save and exit.
inline constexpr EFI_GUID kSetupActionGuid = "91F4C6D2-0A3B-47E5-BC78-E5263D9A1F80"_guid;
// "SetupCallback": the form set's own callback is called with the argument.
inline constexpr EFI_GUID kSetupCallbackGuid = "4B7E19A5-C2F8-4D61-9307-A8D5E6B20C73"_guid;
// "LaunchShell": starts the firmware-volume file of this name.
inline constexpr EFI_GUID kShellFileGuid = "C57AD6B7-0515-40A8-9D21-551652854E37"_guid;
// "LaunchShellFile": starts the shell from a file system.
inline constexpr EFI_GUID kShellPathGuid = "D3A8607E-5F1C-4B92-8A44-0E97B1C5F268"_guid;
