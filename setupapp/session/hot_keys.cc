#include "setupapp/session/hot_keys.h"

#include "engine/core/firmware.h"
#include "setupapp/advanced/favorites_page.h"
#include "setupapp/advanced/frame.h"
#include "setupapp/dialogs/confirm_box.h"
#include "setupapp/fans/fan_tuning_page.h"
#include "setupapp/kymode/ky_mode.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/tools/screen_capture.h"
#include "setupapp/tools/tuning_wizard.h"

namespace setupapp {
namespace {

struct GuiHotKey {
  uint16_t scan_code;
  void (*handler)();
};

constexpr GuiHotKey kHotKeys[] = {
    {SCAN_F1, ShowHotKeyHelp},   {SCAN_F2, LoadPreviousValuesKey}, {SCAN_F3, FavoritesKey},
    {SCAN_F4, LightingKey},      {SCAN_F5, LoadDefaultsKey},       {SCAN_F6, FanTuningKey},
    {SCAN_F7, SwitchModeKey},    {SCAN_F8, BootMenuKey},           {SCAN_F10, SaveReviewKey},
    {SCAN_F11, TuningWizardKey}, {SCAN_F12, ScreenCaptureKey},     {SCAN_ESC, EscapeKey},
};

}  // namespace

void DispatchGuiHotKey(const KEY_RECORD& key) {
  if (key.Key.UnicodeChar != 0 || !engine::MatchShiftState(key.KeyState.KeyShiftState, 0)) return;
  if (IsDialogRunning() && key.Key.ScanCode != SCAN_F12) return;
  for (const GuiHotKey& hot_key : kHotKeys) {
    if (hot_key.scan_code == key.Key.ScanCode) return hot_key.handler();
  }
}

}  // namespace setupapp
