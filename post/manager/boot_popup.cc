#include "post/manager/boot_popup.h"

#include "engine/browser/setup_entry.h"
#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/screen.h"
#include "engine/variables/cache.h"
#include "post/boot/boot_entries.h"
#include "post/boot/launch.h"
#include "post/manager/post_pass.h"
#include "strings/setup.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/variables.h"

namespace post {
namespace {

constexpr char16_t kBootNowCountName[] = u"BootNowCount";

constexpr EFI_GUID kBbsPopupCalledGuid = "B540A530-6978-4DA7-91CB-7207D764D262"_guid;
constexpr uint32_t kBbsPopupCalledMark = 0x55AA55AA;

// A menu leaves out an item with this text.
constexpr EFI_STRING_ID kHiddenItem = 1;

}  // namespace

EFI_STATUS InitBootDevicePopup() {
  engine::SignalSetupEntry();
  const uint16_t count = GetBootEntryCount();
  uefi::PublishVariable(kBootNowCountName, kBootNowCountGuid, uefi::kVolatile, BytesOf(count));
  const EFI_STATUS status = engine::InitVariableCache(engine::StandardDefaults());
  if (EFI_ERROR(status)) return status;
  engine::SetScreenSize(engine::kMaxScreenColumns, engine::kMaxScreenRows);

  // The count is read back, as other components may have set it. A store too full to hold it leaves the
  // count that was counted, not a guess that would hide entries from the popup and from the fall-through.
  auto& items = PostPass::Current().boot_popup_items;
  items.resize(uefi::ReadVariableAs<uint16_t>(kBootNowCountName, kBootNowCountGuid).value_or(count));
  for (size_t entry = 0; entry < items.size(); ++entry) items[entry] = GetBootEntryName(entry);
  return EFI_SUCCESS;
}

void RunBootMenu(decltype(POST_MANAGER_PROTOCOL::ShowPostMenu) show_menu) {
  const uint16_t count = GetBootEntryCount();
  uint16_t& choice = PostPass::Current().boot_popup_choice;
  choice = 0;
  if (count == UINT16_MAX) return;

  std::vector<POST_MENU_ITEM> items(count + 1);
  for (size_t entry = 0; entry < count; ++entry) {
    const auto name = IsBootEntryDisabled(entry) ? std::nullopt : GetBootEntryName(entry);
    items[entry].text =
        name ? engine::AddHiiStringAllLanguages(engine::Handles().own_hii_handle, *name) : kHiddenItem;
  }
  items.back().text = STR_ENTER_SETUP;

  uint16_t chosen = 0;
  const EFI_STATUS status = show_menu(engine::Handles().own_hii_handle, STR_BOOT_POPUP_TITLE,
                                      STR_BOOT_POPUP_HELP, items.data(), count + 1, &chosen);
  if (status == EFI_ABORTED) engine::CallHook(engine::HOOK_BEFORE_BOOT);
  if (EFI_ERROR(status)) return;
  if (chosen == count) {
    engine::SetEnterSetupRequested(true);
  } else {
    choice = chosen;
  }
}

void BootPopupSelection() {
  if (engine::State().EnterSetupRequested) return;
  const PostPass& pass = PostPass::Current();
  LaunchListedBootEntry(pass.boot_popup_choice);
  for (size_t entry = 0; entry < pass.boot_popup_items.size(); ++entry) {
    if (entry != pass.boot_popup_choice && !IsBootEntryDisabled(entry)) LaunchListedBootEntry(entry);
  }
}

void MarkBbsPopupAndBoot() {
  uefi::PublishVariable(u"BbsPopupCalled", kBbsPopupCalledGuid, uefi::kVolatile,
                        BytesOf(kBbsPopupCalledMark));
  BootPopupSelection();
}

}  // namespace post
