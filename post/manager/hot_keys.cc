#include "post/manager/hot_keys.h"

#include "engine/core/driver_instance.h"
#include "engine/core/firmware.h"
#include "engine/core/hooks.h"
#include "engine/images/post_screen.h"
#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "post/boot/key_options.h"
#include "post/boot/option_list.h"
#include "post/manager/boot_flow.h"
#include "post/manager/logo.h"
#include "post/manager/post_manager.h"
#include "post/manager/post_pass.h"
#include "strings/post.h"
#include "uefi/handles.h"
#include "uefi/platform/boot_flow.h"

namespace post {
namespace {

bool Is(const KEY_RECORD& key, EFI_INPUT_KEY wanted) {
  return key.Key.ScanCode == wanted.ScanCode && key.Key.UnicodeChar == wanted.UnicodeChar;
}

bool Matches(const KEY_RECORD& key, EFI_INPUT_KEY wanted, uint32_t shift_state = 0) {
  return Is(key, wanted) && engine::MatchShiftState(key.KeyState.KeyShiftState, shift_state);
}

const HOT_KEY_ENTRY* FindKeyOption(const KEY_RECORD& key) {
  for (const HOT_KEY_ENTRY& entry : BootLists::Current().HotKeyList) {
    if (Matches(key, entry.key_data.Key, entry.key_data.KeyState.KeyShiftState)) return &entry;
  }
  return nullptr;
}

void RequestBootMenu() {
  if (!std::exchange(PostPass::Current().boot_menu_announced, true))
    ShowPostMessage(engine::OwnString(STR_ENTERING_BOOT_MENU).c_str());
  SetBootFlowId(kBootFlowBootPopup);
}

void LeaveLogo() {
  engine::PostScreen::Current().logo_shown = false;
  WipeLogo();
  engine::CallHook(engine::HOOK_LOGO_LEFT);
  engine::DrawPostScreen();
}

void HandleKey(const KEY_RECORD& key) {
  if (Matches(key, {SCAN_DELETE}) || Matches(key, {SCAN_F2}) || Matches(key, {SCAN_NULL, u'.'})) {
    engine::SetEnterSetupRequested(true);
  } else if (Matches(key, {SCAN_F8})) {
    RequestBootMenu();
  } else if (const HOT_KEY_ENTRY* entry = FindKeyOption(key)) {
    PostPass::Current().hot_key_boot_option = entry->boot_option;
    SetBootFlowId(kBootFlowHotKey);
  } else if (Is(key, {SCAN_NULL, CHAR_TAB}) && engine::PostScreen::Current().logo_shown) {
    LeaveLogo();
  }
}

}  // namespace

void ReadPostHotKeys() {
  auto* input = uefi::Get<KEY_CODE_INPUT_PROTOCOL>(gST->ConsoleInHandle);
  if (!input || !gST->ConIn || IsRequestPending()) return;
  const auto key = ReadKeyStroke(*input);
  if (!key) return;
  // A key that is held down counts once.
  for (int dropped = 0; dropped < kMostQueuedKeys && ReadKeyStroke(*input); ++dropped) continue;
  HandleKey(*key);
}

std::optional<KEY_RECORD> ReadKeyStroke(KEY_CODE_INPUT_PROTOCOL& input) {
  KEY_RECORD key{};
  if (EFI_ERROR(input.ReadKey(&input, &key)) || key.IsToggleOnly()) return std::nullopt;
  return key;
}

}  // namespace post
