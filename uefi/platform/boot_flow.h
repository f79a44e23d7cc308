// How other firmware components steer the boot, and hear about it.
#pragma once

#include "uefi/base.h"

// A u32: the id of the boot flow that an earlier step of POST asked for.
inline constexpr char16_t kBootFlowName[] = u"BootFlow";
inline constexpr EFI_GUID kBootFlowGuid = "EF152FB4-7B2F-427D-BDB4-7E0A05826E64"_guid;
inline constexpr uint32_t kBootFlowOsRequest = 4;
inline constexpr uint32_t kBootFlowBootPopup = 6;
inline constexpr uint32_t kBootFlowFastBoot = 7;
inline constexpr uint32_t kBootFlowHotKey = 0xA;
inline constexpr uint32_t kBootFlowRaidWizard = 0xA001;
// Other firmware components ask for these, for reasons of their own; each is named by what it leads to.
inline constexpr uint32_t kBootFlowBoardPage = 0xA002;  // setup on the board's start page
inline constexpr uint32_t kBootFlowSetupOnly = 1;       // setup on the kSetupOnlyPageClass page, never left
inline constexpr uint32_t kBootFlowSecondPage = 2;      // setup on the kSecondPageClass page
inline constexpr uint32_t kBootFlowThirdPage = 9;       // setup on the kThirdPageClass page
inline constexpr uint32_t kBootFlowNoSetup = 5;         // no wait and no setup; a boot that fails tries again
inline constexpr uint32_t kBootFlowPlain = 0xB;         // these two change nothing but that a flow runs
inline constexpr uint32_t kBootFlowOtherPlain = 0x1005;

// The classes of the form sets whose first form those flows open.
inline constexpr uint16_t kSetupOnlyPageClass = 0xF00C;
inline constexpr uint16_t kSecondPageClass = 0x40;
inline constexpr uint16_t kThirdPageClass = 0x79;

// The platform's fast-boot driver, which takes over the launch in that flow.
struct FAST_BOOT_PROTOCOL {
  static constexpr EFI_GUID kGuid = "30CB7768-ECDE-445A-BAAC-665445095522"_guid;

  EFI_STATUS(EFIAPI* Launch)();
};

// What a medium boots when no option names a file on it.
inline constexpr char16_t kRemovableMediaFile[] = u"\\EFI\\BOOT\\BOOTX64.EFI";

// Announced just before an image starts, and after any launch has come back.
inline constexpr EFI_GUID kBeforeBootGuid = "3677770F-EFB2-43B2-B8AE-B302E9604882"_guid;
inline constexpr EFI_GUID kAfterBootGuid = "8C12A959-70BC-4362-B437-B80514A1916E"_guid;
