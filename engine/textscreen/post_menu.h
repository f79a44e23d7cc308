// The text-mode POST menu: a caller's items with their hot keys and callbacks.
#pragma once

#include <cstdint>

#include "uefi/base.h"
#include "uefi/platform/post_manager.h"

namespace engine {

// Takes the arguments of ShowPostMenu. `*selection` gives the item to start on and follows the highlight.
// An item without a callback ends the menu. EFI_ABORTED on Esc or an exit key; EFI_UNSUPPORTED when no
// item can be selected.
EFI_STATUS RunPostMenu(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                       POST_MENU_ITEM* items, uint16_t count, uint16_t* selection);

}  // namespace engine
