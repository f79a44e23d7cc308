// What the boot-device popups stand on: the entries to offer, and booting the chosen one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uefi/platform/post_manager.h"

namespace post {

// Announces setup entry, reloads the variable cache and builds the popup items of the POST pass.
EFI_STATUS InitBootDevicePopup();

// Offers the enabled entries and "Enter Setup" in a menu. Sets BootPopupChoice, which is 0 unless an entry is
// chosen, or requests setup entry.
void RunBootMenu(decltype(POST_MANAGER_PROTOCOL::ShowPostMenu) show_menu);

// Boots the chosen entry and then each other enabled one, unless the user chose setup instead.
void BootPopupSelection();

// The same, after telling the other firmware components that the popup is booting.
void MarkBbsPopupAndBoot();

}  // namespace post
