// The one-byte variables through which a tool of the setup asks to be opened again after a reset.
#pragma once

#include "uefi/base.h"

// The vendor of the variables that only the graphical setup's pages use.
inline constexpr EFI_GUID kBoardMakerGuid = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid;

// Under kBoardMakerGuid. Not 0: the tuning wizard goes on at its RAID tab.
inline constexpr char16_t kWizardRaidFlagName[] = u"WizardRaidFlag";

// Not 0: setup opens with SSD Secure Erase.
inline constexpr char16_t kSecureEraseName[] = u"SecureErase";
inline constexpr EFI_GUID kSecureEraseGuid = "97FF3BFE-6AB4-47A6-B664-E1596C181E78"_guid;
// The data of the platform-specific reset that restarts the drives too, and so thaws them.
inline constexpr EFI_GUID kDriveResetGuid = "9DB31B4C-F5EF-48BB-942B-181F7E3A3E40"_guid;

// 1: setup opens with KY Flash 3.
inline constexpr char16_t kEnterKyUpdateName[] = u"EnterKyUpdate";
inline constexpr EFI_GUID kEnterKyUpdateGuid = "96569704-FCF8-4D11-9972-95C0E1FF65B7"_guid;
