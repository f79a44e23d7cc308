// What runs at each of the engine's hooks. This is where a board adds its own behaviour.
#include "engine/browser/setup_entry.h"
#include "engine/core/hook_members.h"
#include "engine/core/hooks.h"
#include "engine/textscreen/colours.h"
#include "engine/textscreen/key_actions.h"
#include "engine/upcalls.h"
#include "engine/variables/defaults.h"
#include "post/boot/drive_names.h"
#include "post/security/hdd_security.h"

namespace engine {

// Members run in the order listed. A hook that is listed without any does nothing.
std::span<const HookRow> HookTable() {
  static const HookRow kRows[] = {
      {HOOK_DRAW_POST_SCREEN, {ResetIfRequested}},
      {HOOK_POST_CHECKS, {post::RegisterHddSecurityNotify}},
      {HOOK_BEFORE_SETUP, {post::RenameHardDriveBootOptions}},
      {HOOK_BEFORE_BOOT},
      {HOOK_ENGINE_INIT},
      {HOOK_HANDSHAKE_START},
      {HOOK_MAP_KEY, {MapKeyToAction}},
      {HOOK_CHECK_POST_KEYS},
      {HOOK_BEFORE_LEGACY_BOOT},
      {HOOK_AFTER_LEGACY_BOOT},
      {HOOK_BEFORE_EFI_BOOT},
      {HOOK_AFTER_EFI_BOOT},
      {HOOK_AFTER_VARIABLES_SAVED},
      {HOOK_AFTER_LOAD_DEFAULTS},
      {HOOK_POST_KEY_WAIT},
      {HOOK_OBJECT_10},
      {HOOK_OBJECT_11},
      {HOOK_OBJECT_12},
      {HOOK_OBJECT_13},
      {HOOK_ENCODE_PASSWORD, {EncodePasswordInPlace}},
      {HOOK_GET_CONTROL_COLORS, {GetDefaultColors}},
      {HOOK_INVALID_KEY},
      {HOOK_AFTER_RESTORE_USER_DEFAULTS},
      {HOOK_AFTER_DEFAULT_CACHES},
      {HOOK_AFTER_LOAD_PREVIOUS},
      {HOOK_CONTROL_VALUE_CHANGED},
      {HOOK_BOOT_POPUP_MENU},
      {HOOK_BOOT_POPUP_CHOICE},
      {HOOK_LOAD_OPTIMIZED_DEFAULTS, {LoadDefaults}},
      {HOOK_SETUP_SESSION_START, {DisableSataSettingsPreservation}},
      {HOOK_MAP_MOUSE, {MapMouseToAction}},
      {HOOK_BOOT_OVERRIDE},
      {HOOK_SIGN_ON_COMPLETE},
      {HOOK_SETUP_MODEL_READY},
      {HOOK_POST_SCREEN_REDRAWN},
      {HOOK_PAIR_24},
      {HOOK_LOGO_LEFT},
      {HOOK_SETUP_LOOP_START, {InstallSetupServices}},
      {HOOK_SPARE_27},
  };
  return kRows;
}

// What runs for a hook that is not listed above at all.
std::span<const HookRow> HookDefaults() {
  static const HookRow kRows[] = {
      {HOOK_MAP_KEY, {MapKeyToAction}},
      {HOOK_ENCODE_PASSWORD, {EncodePasswordInPlace}},
      {HOOK_GET_CONTROL_COLORS, {GetDefaultColors}},
      {HOOK_LOAD_OPTIMIZED_DEFAULTS, {LoadDefaults}},
      {HOOK_MAP_MOUSE, {MapMouseToAction}},
  };
  return kRows;
}

}  // namespace engine
