// The two boot menus of the text screen, either of which can serve HOOK_BOOT_POPUP_MENU. They follow
// InitBootDevicePopup, and leave their answer for BootPopupSelection.
#pragma once

#include "uefi/base.h"

namespace post {

// The "BBS MENU": every entry that has a name, disabled ones too. Esc chooses entry 0.
void RunBootDevicePopup();

// The enabled entries and "Enter Setup", in the POST manager's menu. Afterwards no boot flow is pending.
EFI_STATUS ShowTextBootMenu();

}  // namespace post
