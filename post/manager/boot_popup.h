// What the boot-device popups stand on: the entries to offer, and booting the chosen one.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uefi/platform/post_manager.h"

namespace post {

// The name of each boot entry, in BootOrder order; none for a hidden one.
inline std::vector<std::optional<std::u16string>> BootPopupItems;

// The index of the item that the user chose. A popup sets it, and then runs HOOK_BOOT_POPUP_CHOICE.
inline uint16_t BootPopupChoice = 0;

// Announces setup entry, reloads the variable cache and builds BootPopupItems.
EFI_STATUS InitBootDevicePopup();

// Offers the enabled entries and "Enter Setup" in a menu. Sets BootPopupChoice, which is 0 unless an entry is
// chosen, or requests setup entry.
void RunBootMenu(decltype(POST_MANAGER_PROTOCOL::ShowPostMenu) show_menu);

// Boots the chosen entry and then each other enabled one, unless the user chose setup instead.
void BootPopupSelection();

// The same, after telling the other firmware components that the popup is booting.
void MarkBbsPopupAndBoot();

}  // namespace post
