// The bytes of the board's settings that the setup driver reads or writes, and what their values mean.
// The bytes that only the board's forms know are in board/forms/fields.h.
#pragma once

#include "uefi/platform/setup_variables.h"

inline constexpr char16_t kSetupName[] = u"Setup";

// Offsets in "Setup". A field is one byte wide unless it says otherwise.
namespace setup_field {

inline constexpr size_t kTurboMode = 1314;            // 1: the processor runs at its first turbo ratio limit
inline constexpr size_t kEpSettings = 1540;           // the record that the Ep variable mirrors
inline constexpr size_t kDriveEncryptionKeys = 1794;  // 1: the firmware's TPM may hold a drive's key
// Values that the board keeps in Setup although they are no settings, so loading the defaults puts them back.
inline constexpr size_t kKeptAcrossDefaults[] = {1796, 1795, 1813};
inline constexpr size_t kKeptWhenSet = 1845;  // put back only when it was not 0
// 1: the board has stored what it detected at POST next to the information fields that show it
// (kDetectedCopies), and with kDetectedOptionalValid not 0 also kDetectedOptionalCopy.
inline constexpr size_t kDetectedValid = 1727;
inline constexpr size_t kDetectedOptionalValid = 1725;
// A change of one of these needs the platform's own kind of reset.
inline constexpr size_t kDeepResetFields[] = {1855, 2116, 1729};
inline constexpr size_t kSataModeChosen = 2383;                 // 1 once KY Mode has written kSataMode
inline constexpr size_t kSataMode = 2384;                       // kSataAhci or kSataRaid
inline constexpr size_t kRaidRemapping[] = {3883, 3891, 3895};  // 1: that PCIe socket's drive may join a RAID
// Not 0, and kFastBootNoticeMode not kNoticesHidden: the POST notices are collected in a fast boot too.
inline constexpr size_t kFastBootNotices = 3999;
inline constexpr size_t kFastBootNoticeMode = 4000;
inline constexpr size_t kTpmAbsent = 4013;       // 1: no TPM answers at its access register
inline constexpr size_t kPcrBanks = 4023;        // kPcrBankCount bytes: each the bit of its bank, or 0
inline constexpr size_t kLightingWhenOn = 4164;  // both 0: stealth mode
inline constexpr size_t kLightingWhenOff = 4165;
inline constexpr size_t kFanGroups = 4379;          // kFanGroupCount of FAN_GROUP
inline constexpr size_t kM2SharesSataPort = 4608;   // not 0: the first M.2 socket may take over SATA port 1
inline constexpr size_t kCsmSelection = 4654;       // kCsmAuto, kCsmOn or kCsmOff
inline constexpr size_t kCsmState = 4655;           // kCsmOn or kCsmOff, worked out at every save
inline constexpr size_t kBootDeviceControl = 4660;  // 0 both kinds, 1 legacy only, 2 UEFI only
inline constexpr size_t kNetworkRomPolicy = 4661;   // this and the next three: kRom...
inline constexpr size_t kStorageRomPolicy = 4662;
inline constexpr size_t kVideoRomPolicy = 4663;
inline constexpr size_t kExpansionRomPolicy = 4664;
inline constexpr size_t kStartInKyMode = 4679;  // not 0: setup opens in KY Mode
inline constexpr size_t kTuningProfile = 4680;  // 0 normal, 1 fast, 2 extreme, 3 customised
inline constexpr size_t kPageAnimationOff = 4681;
inline constexpr size_t kTuningScenario = 4683;  // the tuning wizard's two answers
inline constexpr size_t kTuningCooler = 4684;

}  // namespace setup_field

inline constexpr uint8_t kNoticesHidden = 2;
inline constexpr size_t kPcrBankCount = 5;

// A field of Setup that is filled from `from` in another record: Setup as it was stored, or the TPM policy.
struct SETUP_FIELD_COPY {
  size_t to;
  size_t from;
  size_t width = 1;
};

// The fields at setup_field::kEpSettings, which the board's "Ep" variable mirrors.
struct EP_SETTINGS {
  uint8_t unrelated;
  uint8_t enabled;
  uint8_t mode;
  uint32_t number;
  uint64_t first;
  uint64_t second;
};
static_assert(offsetof(EP_SETTINGS, number) == 4 && offsetof(EP_SETTINGS, second) == 16);

// The information fields, each from the value that the board detected.
inline constexpr SETUP_FIELD_COPY kDetectedCopies[] = {{1294, 1524},    {1315, 1692, 4}, {1320, 1691},
                                                       {1700, 1702, 2}, {1322, 1696, 4}, {1529, 1525, 4}};
inline constexpr SETUP_FIELD_COPY kDetectedOptionalCopy = {1715, 1716};

// The TPM information fields, from the bytes of TPM_POLICY_PROTOCOL.
inline constexpr SETUP_FIELD_COPY kTpmCopies[] = {{4015, 19}, {4012, 3},  {4004, 4},  {4011, 8},  {4005, 9},
                                                  {4006, 10}, {4007, 11}, {4009, 12}, {4010, 13}, {4014, 14}};

inline constexpr uint8_t kSataAhci = 0;
inline constexpr uint8_t kSataRaid = 1;

inline constexpr uint8_t kCsmAuto = 0;  // off when Secure Boot is on
inline constexpr uint8_t kCsmOn = 1;
inline constexpr uint8_t kCsmOff = 2;

// Which of a card's option ROMs runs.
inline constexpr uint8_t kRomIgnore = 0;
inline constexpr uint8_t kRomLegacyVideo = 2;
inline constexpr uint8_t kRomLegacyOnly = 5;
inline constexpr uint8_t kRomUefiFirst = 6;

// The settings of one controllable fan. A pair holds the value for PWM control (variant 0), then that for DC
// control (variant 1). Temperatures are in degrees Celsius, duties in percent.
struct FAN_GROUP {
  uint8_t mode;     // 0: full speed. The CPU fan: 1 auto, 2 DC, 3 PWM. The others: 1 DC, 2 PWM, 3 auto.
  uint8_t profile;  // 0 standard, 1 silent, 2 turbo, 3 manual
  uint8_t reserved0[7];
  uint8_t low_limit;  // (low_limit + 1) x 100 RPM
  uint8_t upper_temperature[2];
  uint8_t upper_duty[2];
  uint8_t middle_temperature[2];
  uint8_t middle_duty[2];
  uint8_t lower_temperature[2];
  uint8_t lower_duty[2];
  uint8_t fan_off;  // under DC control the fan may stop; not for the CPU fan
  uint8_t reserved1[2];
};
static_assert(sizeof(FAN_GROUP) == 25);
static_assert(offsetof(FAN_GROUP, low_limit) == 9 && offsetof(FAN_GROUP, fan_off) == 22);

// The CPU fan, three chassis fans, the pumps, the high-current fan and three fans of the extension card.
inline constexpr size_t kFanGroupCount = 9;
constexpr size_t FanGroupOffset(size_t group) { return setup_field::kFanGroups + group * sizeof(FAN_GROUP); }

// The question id of each group's mode, by which the board's fan firmware is told of a change.
inline constexpr uint16_t kFanGroupKeys[kFanGroupCount] = {10312, 10329, 10351, 10373, 10395,
                                                           10410, 10432, 10452, 10472};

// The kind of fan found on each header: not 0 for one that needs DC control.
inline constexpr char16_t kFanFeaturesName[] = u"SetupHWMFeatures";
inline constexpr EFI_GUID kFanFeaturesGuid = "69FC7103-285C-4D8B-9A08-7B53EF90765C"_guid;
inline constexpr size_t kFanFeaturesSize = 7;

// The overclocking settings.
inline constexpr char16_t kOcSettingsName[] = u"VARSTORE_OCMR_SETTINGS_NAME";
inline constexpr EFI_GUID kOcSettingsGuid = "A3A3B874-7636-4182-BA1E-F52C584494E3"_guid;
inline constexpr size_t kOcSettingsSize = 9562;

namespace oc_field {

inline constexpr size_t kFilled = 0;        // u16, not 0 when the settings are to be applied
inline constexpr size_t kBaseClock = 59;    // u32, in units of 100 Hz; 0 for 100 MHz
inline constexpr size_t kPostNotice = 212;  // not 0: the POST screen tells of an overclock
inline constexpr size_t kTuning = 213;      // 0 normal, 1 fast, 2 extreme

}  // namespace oc_field

// Under kSetupGuid. Byte 0 is the lighting mode (0 off, 1 on), and byte 1 a copy of it.
inline constexpr char16_t kLedDataName[] = u"SetupLedData";
inline constexpr size_t kLedDataSize = 4;

// Under kSetupGuid. A switch of the board's forms (0 or 1), of which the board's USB code reads the inverse.
inline constexpr char16_t kUsbSupportName[] = u"UsbSupport";
inline constexpr size_t kUsbSupportSize = 33;

namespace usb_support_field {

inline constexpr size_t kSwitch = 7;
inline constexpr size_t kInverse = 27;

}  // namespace usb_support_field

// Byte 0 is 1 when the firmware's network stack is on.
inline constexpr char16_t kNetworkStackName[] = u"NetworkStackVar";
inline constexpr EFI_GUID kNetworkStackGuid = "D1405D16-7AFC-4695-BB12-41459D3695A2"_guid;
inline constexpr size_t kNetworkStackSize = 9;

// The chipset's own settings. It has the SATA mode at the same offset as "Setup".
inline constexpr char16_t kPchSetupName[] = u"PchSetup";
inline constexpr EFI_GUID kPchSetupGuid = "4570B7F1-ADE8-4943-8DC3-406472842384"_guid;

// What the tuning wizard has changed to switch RAID on.
inline constexpr char16_t kOneClickSetupName[] = u"OneClickSetup";
inline constexpr EFI_GUID kOneClickSetupGuid = "0C8BAB44-15E6-4EFE-812B-55DB6E135AAC"_guid;
inline constexpr size_t kOneClickSetupSize = 27;
