// The board's form sets, and the forms and prompts in them that the setup driver knows by number.
#pragma once

#include "uefi/base.h"

inline constexpr EFI_GUID kBoardFormSetGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;
// The class of the board's form set, by which a boot flow finds its pages.
inline constexpr uint16_t kBoardFormSetClass = 1;

// A form set of the board's firmware whose first form has a menu only when another driver asks to show it.
inline constexpr EFI_GUID kOnRequestFormSetGuid = "80E1202E-2697-4264-9CC9-80762C3E5863"_guid;

// Form sets of the board's firmware whose first page setup hides from the menus.
inline constexpr EFI_GUID kHiddenFormSets[] = {"941BC855-BF7E-4FCB-882F-7AEAD15C9D47"_guid,
                                               "ACA9F304-21E2-4852-9875-7FF4881D67A5"_guid};

namespace board_form {

// The first form, which is never shown and leads to the tabs.
inline constexpr uint16_t kRoot = 10001;

inline constexpr uint16_t kFavourites = 10002;
inline constexpr uint16_t kMain = 10003;
inline constexpr uint16_t kTuning = 10008;
inline constexpr uint16_t kAdvanced = 10009;
inline constexpr uint16_t kMonitor = 10012;
inline constexpr uint16_t kBoot = 10014;
inline constexpr uint16_t kTool = 10016;
inline constexpr uint16_t kExit = 10017;
inline constexpr uint16_t kTabs[] = {kFavourites, kMain, kTuning, kAdvanced, kMonitor, kBoot, kTool, kExit};

// Never has a menu.
inline constexpr uint16_t kMenuless = 10004;
// Hidden from the menus, like kRoot.
inline constexpr uint16_t kNeverShown = 10018;

inline constexpr uint16_t kProcessor = 10038;
inline constexpr uint16_t kDriveSecurity = 10057;
inline constexpr uint16_t kDriverHealth = 10072;
inline constexpr uint16_t kDriverControllers = 10073;
inline constexpr uint16_t kDeleteBootOption = 10074;
inline constexpr uint16_t kMemoryInformation = 10285;  // laid out as a table
inline constexpr uint16_t kFans = 10495;               // refreshed like kMonitor
inline constexpr uint16_t kMemoryTimings = 10735;      // these two show present values, like kTuning
inline constexpr uint16_t kMemoryLatencies = 11112;
inline constexpr uint16_t kSlots = 11399;  // filled in by the graphical setup

}  // namespace board_form

// The prompts of the board's questions that setup knows by their string id.
namespace board_prompt {

inline constexpr EFI_STRING_ID kPostDelayTime = 37;
inline constexpr EFI_STRING_ID kFastBoot = 39;
inline constexpr EFI_STRING_ID kHyperThreading = 397;
inline constexpr EFI_STRING_ID kActiveProcessorCores = 399;
inline constexpr EFI_STRING_ID kVirtualization = 726;
inline constexpr EFI_STRING_ID kBootLogoDisplay = 5403;
inline constexpr EFI_STRING_ID kSetupMode = 5844;
inline constexpr EFI_STRING_ID kLaunchCsm = 6211;
inline constexpr EFI_STRING_ID kOverclockTuner = 6696;
inline constexpr EFI_STRING_ID kCoreRatioLimits[] = {6838, 6840, 6842,
                                                     6844, 6846, 6847};  // 1 to 6 cores busy
inline constexpr EFI_STRING_ID kCoreVoltage = 6887;
inline constexpr EFI_STRING_ID kCoreVoltageOverride = 6889;
inline constexpr EFI_STRING_ID kCoreVoltageOffsetSign = 6891;
inline constexpr EFI_STRING_ID kCoreVoltageOffset = 6893;
inline constexpr EFI_STRING_ID kDramVoltage = 6937;
inline constexpr EFI_STRING_ID kDramFrequency = 7120;

}  // namespace board_prompt

// A question of the board's forms: its prompt, and the form that holds it.
struct BOARD_QUESTION {
  EFI_STRING_ID prompt;
  uint16_t form_id;
};

namespace board_form {

// What the favourites offer before the user has chosen any. The questions without a name are those of a
// board's forms that the sample board's do not have.
inline constexpr BOARD_QUESTION kDefaultFavourites[] = {
    {board_prompt::kOverclockTuner, kTuning},
    {board_prompt::kCoreRatioLimits[0], kTuning},
    {board_prompt::kCoreRatioLimits[1], kTuning},
    {board_prompt::kCoreRatioLimits[2], kTuning},
    {board_prompt::kCoreRatioLimits[3], kTuning},
    {board_prompt::kCoreRatioLimits[4], kTuning},
    {board_prompt::kCoreRatioLimits[5], kTuning},
    {board_prompt::kDramFrequency, kTuning},
    {board_prompt::kCoreVoltage, kTuning},
    {board_prompt::kCoreVoltageOffsetSign, kTuning},
    {board_prompt::kCoreVoltageOverride, kTuning},
    {board_prompt::kCoreVoltageOffset, kTuning},
    {6897, kTuning},
    {6895, kTuning},
    {board_prompt::kDramVoltage, kTuning},
    {board_prompt::kHyperThreading, kProcessor},
    {board_prompt::kActiveProcessorCores, kProcessor},
    {861, kProcessor},
    {863, kProcessor},
    {board_prompt::kVirtualization, kProcessor},
    {4305, kAdvanced},
    {5044, kAdvanced},
    {board_prompt::kFastBoot, kBoot},
    {board_prompt::kLaunchCsm, kBoot},
    {6213, kBoot},
    {6215, kBoot},
    {6219, kBoot},
    {board_prompt::kBootLogoDisplay, kBoot},
    {board_prompt::kPostDelayTime, kBoot},
    {board_prompt::kSetupMode, kBoot},
    {5046, kBoot},
};

// The forms whose questions the favourites' tree map does not offer.
// clang-format off
inline constexpr uint16_t kOutsideFavourites[] = {
    10041, 10047, kDriveSecurity, 10061, 10062, 10063, 10064, 10066, 10067, 10068, 10069, 10070, 10071, kDriverHealth,
    kDriverControllers, kDeleteBootOption, 10084, 10095, 10122, 10123, 10125, 10127, 10128, 10130, 10131, 10132,
    10133, 10134, 10135, 10136, 10137, 10138, 10140, 10141, 10144, 10145, 10146, 10147, 10148, 10149, 10156, 10160,
    10161, 10162, 10163, 10167, 10183, 10184, 10186, 10187, 10188, 10211, 10212, 10213, 10214, 10216, 10217, 10218,
    10220, 10230, 10231, 10232, 10233, 10234, 10235, 10236, 10237, 10238, 10239, 10240, 10266, 10267, 10268, 10269,
    10270, 10513,
};
// clang-format on

// The forms whose questions the review of changes and the change log leave out.
// clang-format off
inline constexpr uint16_t kOutsideReview[] = {
    kMenuless, 10040, 10041, 10043, 10044, 10045, 10046, 10047, kDriveSecurity, 10061, 10062, 10063, 10064, 10066,
    10067, 10068, 10069, 10070, 10071, kDriverHealth, kDriverControllers, kDeleteBootOption, 10075, 10076, 10077,
    10078, 10079, 10084, 10095, 10096, 10122, 10123, 10124, 10125, 10127, 10128, 10129, 10130, 10131, 10132, 10133,
    10134, 10135, 10136, 10137, 10138, 10139, 10140, 10141, 10142, 10143, 10144, 10145, 10146, 10147, 10148, 10149,
    10150, 10151, 10160, 10161, 10162, 10163, 10164, 10165, 10167, 10183, 10184, 10186, 10187, 10188, 10203, 10211,
    10212, 10213, 10214, 10218, 10220, 10230, 10231, 10232, 10233, 10234, 10235, 10236, 10237, 10238, 10239, 10240,
    10266, 10267, 10268, 10269, 10270, kMemoryInformation, 10513, 10533, kSlots,
};
// clang-format on

}  // namespace board_form
