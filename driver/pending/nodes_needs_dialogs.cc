// Temporary stand-ins.
#include "setupapp/dialogs/boot_menu.h"
#include "setupapp/dialogs/confirm_box.h"
#include "setupapp/dialogs/keyboard_bridge.h"
#include "setupapp/dialogs/password_editor.h"
#include "setupapp/dialogs/post_dialogs.h"

namespace setupapp {

[[gnu::weak]] void OpenSaveResetBox() {}
[[gnu::weak]] void OpenSaveValuesBox() {}
[[gnu::weak]] void OpenLoadPreviousBox() {}
[[gnu::weak]] void OpenLoadDefaultsBox() {}
[[gnu::weak]] void OpenSaveUserDefaultsBox() {}
[[gnu::weak]] void OpenRestoreUserDefaultsBox() {}
[[gnu::weak]] void OpenQuitToStartScreenBox() {}
[[gnu::weak]] void OpenSecureBootNotice() {}
[[gnu::weak]] void ShowHotKeyHelp() {}
[[gnu::weak]] void LoadPreviousValuesKey() {}
[[gnu::weak]] void LoadDefaultsKey() {}
[[gnu::weak]] void SaveReviewKey() {}
[[gnu::weak]] void EscapeKey() {}
[[gnu::weak]] void ShowBootMenu() {}
[[gnu::weak]] void ShowPasswordEditor(const engine::CONTROL_RECORD&) {}
[[gnu::weak]] void SyncOnScreenKeyboard(bool) {}
[[gnu::weak]] EFI_STATUS EFIAPI ShowMessageBoxWithTitle(const char16_t*, const char16_t*, uint8_t, uint8_t*) {
  return EFI_UNSUPPORTED;
}
[[gnu::weak]] EFI_STATUS EFIAPI ShowPopupList(EFI_HII_HANDLE, EFI_STRING_ID, EFI_STRING_ID, POST_MENU_ITEM*,
                                              uint16_t, uint16_t*) {
  return EFI_UNSUPPORTED;
}
[[gnu::weak]] EFI_STATUS EFIAPI GuiShowProgressBox(uint8_t, const char16_t*, const char16_t*, const char16_t*,
                                                   size_t, void**, POST_HOT_KEY*) {
  return EFI_UNSUPPORTED;
}

}  // namespace setupapp
