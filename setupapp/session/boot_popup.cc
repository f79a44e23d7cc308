#include "setupapp/session/boot_popup.h"

#include <vector>

#include "engine/core/globals.h"
#include "engine/core/hooks.h"
#include "engine/strings/hii_strings.h"
#include "post/boot/boot_entries.h"
#include "post/manager/boot_popup.h"
#include "setupapp/dialogs/post_dialogs.h"
#include "setupapp/session/launch_screen.h"
#include "strings/setup.h"

namespace setupapp {
namespace {

// The popup list leaves out an item with this text.
constexpr EFI_STRING_ID kHiddenItem = 1;

POST_MENU_ITEM MenuItem(EFI_STRING_ID text) {
  POST_MENU_ITEM item = {};
  item.text = text;
  return item;
}

void RunGuiBootPopupList() {
  const uint16_t count = post::GetBootEntryCount();
  post::BootPopupChoice = 0;
  if (count == UINT16_MAX) return;

  std::vector<POST_MENU_ITEM> items;
  for (size_t entry = 0; entry < count; ++entry) {
    const auto name = post::IsBootEntryDisabled(entry) ? std::nullopt : post::GetBootEntryName(entry);
    items.push_back(
        MenuItem(name ? engine::AddHiiStringAllLanguages(engine::OwnHiiHandle, *name) : kHiddenItem));
  }
  items.push_back(MenuItem(STR_ENTER_SETUP));

  uint16_t chosen = 0;
  const EFI_STATUS status = ShowPopupList(engine::OwnHiiHandle, STR_BOOT_POPUP_TITLE, STR_BOOT_POPUP_HELP,
                                          items.data(), count + 1, &chosen);
  if (status == EFI_ABORTED) engine::CallHook(engine::HOOK_BEFORE_BOOT);
  if (EFI_ERROR(status)) return;
  if (chosen == count) {
    engine::EnterSetupRequested = true;
  } else {
    post::BootPopupChoice = chosen;
  }
}

}  // namespace

void ShowGuiBootPopup() {
  engine::EnterSetupRequested = false;
  post::InitBootDevicePopup();
  RunGuiBootPopupList();
  RunOutsideSetup([] { engine::CallHook(engine::HOOK_BOOT_POPUP_CHOICE); });
  engine::EnterSetupRequested = true;
}

}  // namespace setupapp
