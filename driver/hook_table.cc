// What runs at each of the engine's hooks. This is where a board adds its own behaviour.
#include "engine/browser/setup_entry.h"
#include "engine/core/hook_members.h"
#include "engine/core/hooks.h"
#include "engine/textbrowser/browser_control.h"
#include "engine/textscreen/colours.h"
#include "engine/textscreen/key_actions.h"
#include "engine/upcalls.h"
#include "engine/variables/defaults.h"
#include "post/boot/drive_names.h"
#include "post/manager/boot_flow.h"
#include "post/manager/boot_popup.h"
#include "post/manager/hot_keys.h"
#include "post/manager/logo.h"
#include "post/manager/post_manager.h"
#include "post/manager/text_boot_menus.h"
#include "post/platform/boot_members.h"
#include "post/platform/oc_notice.h"
#include "post/platform/post_members.h"
#include "post/platform/setup_members.h"
#include "post/security/hdd_security.h"
#include "post/security/setup_passwords.h"

namespace engine {

using namespace post;

// Members run in the order listed. A hook that is listed without any does nothing.
std::span<const HookRow> HookTable() {
  static constexpr HookRow kRows[] = {
      {HOOK_DRAW_POST_SCREEN,
       {ShowPostLogo, ResetIfRequested, ShowUhdPostPicture, ShowOcNotice, SignalPostConsoleReady}},
      {HOOK_POST_CHECKS, {OfferMebxHotKey, CheckPostPasswordByPolicy, RegisterHddSecurityNotify}},
      {HOOK_BEFORE_SETUP,
       {CheckSetupPassword, SnapshotSetupAtEntry, WithdrawMebxHotKey, RenameHardDriveBootOptions,
        WatchUsbSupportSave}},
      {HOOK_BEFORE_BOOT},
      {HOOK_ENGINE_INIT, {ResetPostMessageArea, ProcessOsIndications, InstallPostInterface}},
      {HOOK_HANDSHAKE_START},
      {HOOK_MAP_KEY, {MapKeyToAction}},
      {HOOK_CHECK_POST_KEYS, {CallPostKeyCheck, ReadPostHotKeys, CheckSetupRequestHob}},
      {HOOK_BEFORE_LEGACY_BOOT, {SetNativeGraphicsMode, ClearLegacyRsdpCopy}},
      {HOOK_AFTER_LEGACY_BOOT},
      {HOOK_BEFORE_EFI_BOOT, {SetNativeGraphicsMode, PublishLegacyRegionRecords, NotifyBeforeEfiBoot}},
      {HOOK_AFTER_EFI_BOOT, {NotifyAfterEfiBoot}},
      {HOOK_AFTER_VARIABLES_SAVED, {SyncEpVariable, CountSetupUpdates}},
      {HOOK_AFTER_LOAD_DEFAULTS,
       {RestoreInformationFields, RestoreKeptSetupFields, UpdateSecureVarPresent, RefreshTpmInformation}},
      {HOOK_POST_KEY_WAIT},
      {HOOK_ENCODE_PASSWORD, {EncodePasswordInPlace}},
      {HOOK_GET_CONTROL_COLORS, {GetDefaultColors}},
      {HOOK_INVALID_KEY},
      {HOOK_AFTER_RESTORE_USER_DEFAULTS},
      {HOOK_AFTER_DEFAULT_CACHES},
      {HOOK_AFTER_LOAD_PREVIOUS, {UpdateSecureVarPresent}},
      {HOOK_CONTROL_VALUE_CHANGED},
      {HOOK_BOOT_POPUP_MENU, {+[] { ShowTextBootMenu(); }}},
      {HOOK_BOOT_POPUP_CHOICE, {MarkBbsPopupAndBoot}},
      {HOOK_LOAD_OPTIMIZED_DEFAULTS, {LoadDefaults}},
      {HOOK_SETUP_SESSION_START, {PublishResetTypePolicy, DisableSataSettingsPreservation}},
      {HOOK_MAP_MOUSE, {MapMouseToAction}},
      {HOOK_BOOT_OVERRIDE},
      {HOOK_SIGN_ON_COMPLETE},
      {HOOK_SETUP_MODEL_READY, {FixupSetupControls, InstallDateTimeHandlers}},
      {HOOK_POST_SCREEN_REDRAWN, {SignalPostConsoleReady}},
      {HOOK_LOGO_LEFT},
      {HOOK_SETUP_LOOP_START, {InitCsmPolicyWatch, InstallSetupServices}},
  };
  return kRows;
}

// What runs for a hook that is not listed above at all.
std::span<const HookRow> HookDefaults() {
  static constexpr HookRow kRows[] = {
      {HOOK_DRAW_POST_SCREEN, {ShowPostLogo}},
      {HOOK_POST_CHECKS, {CheckPostPassword}},
      {HOOK_BEFORE_SETUP, {CheckSetupPassword}},
      {HOOK_ENGINE_INIT, {ResetPostMessageArea, ProcessOsIndications}},
      {HOOK_MAP_KEY, {MapKeyToAction}},
      {HOOK_CHECK_POST_KEYS, {ReadPostHotKeys}},
      {HOOK_ENCODE_PASSWORD, {EncodePasswordInPlace}},
      {HOOK_GET_CONTROL_COLORS, {GetDefaultColors}},
      {HOOK_BOOT_POPUP_MENU, {RunBootDevicePopup}},
      {HOOK_BOOT_POPUP_CHOICE, {BootPopupSelection}},
      {HOOK_LOAD_OPTIMIZED_DEFAULTS, {LoadDefaults}},
      {HOOK_MAP_MOUSE, {MapMouseToAction}},
      {HOOK_SETUP_MODEL_READY, {FixupSetupControls}},
  };
  return kRows;
}

}  // namespace engine
