// The board's own form set: the forms and marks in it that the setup driver knows by number.
#pragma once

#include "uefi/base.h"

inline constexpr EFI_GUID kBoardFormSetGuid = "7B59104A-C00D-4158-87FF-F04D6396A915"_guid;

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

inline constexpr uint16_t kProcessor = 10038;
inline constexpr uint16_t kMemoryInformation = 10285;  // laid out as a table
inline constexpr uint16_t kFans = 10495;               // refreshed like kMonitor
inline constexpr uint16_t kMemoryTimings = 10735;      // these two show present values, like kTuning
inline constexpr uint16_t kMemoryLatencies = 11112;
inline constexpr uint16_t kSlots = 11399;  // filled in by the graphical setup

}  // namespace board_form
