// The graphical forms of the post-screen manager's boxes.
#pragma once

#include "uefi/platform/post_manager.h"

namespace setupapp {

EFI_STATUS EFIAPI ShowMessageBoxWithTitle(const char16_t* title, const char16_t* message, uint8_t type,
                                          uint8_t* result);
// EFI_ABORTED for Escape.
EFI_STATUS EFIAPI ShowPopupList(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                                POST_MENU_ITEM* items, uint16_t count, uint16_t* selection);
// The same, but "Ok" chooses the highlighted row, as a user who picks a device to boot means it to.
EFI_STATUS EFIAPI ShowBootPopupList(EFI_HII_HANDLE strings, EFI_STRING_ID title, EFI_STRING_ID legend,
                                    POST_MENU_ITEM* items, uint16_t count, uint16_t* selection);
EFI_STATUS EFIAPI GuiShowProgressBox(uint8_t action, const char16_t* title, const char16_t* message,
                                     const char16_t* legend, size_t percent, void** box,
                                     POST_HOT_KEY* key_pressed);

}  // namespace setupapp
