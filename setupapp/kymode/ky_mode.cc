#include "setupapp/kymode/ky_mode.h"

#include "pictures/frame.h"
#include "setupapp/advanced/bars.h"
#include "setupapp/advanced/frame.h"
#include "setupapp/dialogs/boot_menu.h"
#include "setupapp/dialogs/confirm_box.h"
#include "setupapp/fans/fan_profiles.h"
#include "setupapp/kymode/boot_priority.h"
#include "setupapp/kymode/fan_panel.h"
#include "setupapp/kymode/section.h"
#include "setupapp/kymode/summary.h"
#include "setupapp/kymode/tuning_panel.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "setupapp/tools/tuning_wizard.h"
#include "strings/advanced.h"
#include "strings/ky_mode.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

struct KyMode {
  NodeTree page;
};

NodeTree& Page() { return SessionState<KyMode>().page; }

// The sensors are slow to answer, so a tick reads only two of them.
void RefreshKySensors() {
  RefreshKyFanRow();
  RefreshKySensorRows();
}

// clang-format off
Node Header() {
  return HeaderBar(STR_KY_MODE_TITLE, {
      LanguageButton(),
      ToolButton(STR_TUNING_WIZARD_BUTTON, pictures::kWizardTool, STR_TUNING_WIZARD_HINT).OnActivate(TuningWizardKey),
      LightingButton(),
  }).Styled({Navigation(NavigationMode::kPassAll)});
}

Node BootMenuPanel() {
  return Node(NODE_TYPE_PAGE, {Frame(727, 619, 297, 64), BackColour(kPanelGrey),
                               Navigation(NavigationMode::kPassAll)}).Holding({
      Caption(STR_KY_BOOT_KEYS, kSectionIndent, 0, 268),
      Button(STR_KY_BOOT_MENU, ShowBootMenu, {Frame(13, 24, 271, 30)}),
  });
}

Node Footer() {
  return BottomBar({
      BottomButton(STR_KY_DEFAULTS, LoadDefaultsKey),
      BottomButton(STR_KY_SAVE_AND_EXIT, SaveReviewKey),
      BottomButton(STR_KY_ADVANCED_MODE, LeaveKyMode),
      FaqButton(),
  }).Styled({Navigation(NavigationMode::kPassAll)});
}

Node BuildKyModeTree() {
  return Node(NODE_TYPE_ANIMATED_PAGE, {Frame(0, 0, 1024, 768), BackColour(kBackdrop),
                                        Navigation(NavigationMode::kAlongChain)})
      .Kind(PageKind::kKyMode).OnTick(RefreshKySensors).OnKey(MoveBootEntryByKey).Holding({
          Header(),
          BuildInformationPanel(),
          BuildMemoryAndDisksPanel(),
          BuildFanPanel(),
          BuildTuningPanel().ShownIf([] { return !IsBootListExpanded(); }),
          BuildBootPriorityPanel(),
          BootMenuPanel(),
          Footer(),
          FaqOverlay(),
      });
}
// clang-format on

// Other pages change the same settings, so everything is read again.
void ShowPresentSettings(bool after_defaults) {
  BuildBootPriorityList();
  RefreshXmpSelector(after_defaults);
  LoadTuningProfileChoice();
  LoadFanCalibration();
  MarkNodeTextsDirty(*Page());
  EnterPage(*Page());
  UpdateKyModeFanCurve();
  UpdateKyFanIcons(true);
  ShowTuningProfile();
}

}  // namespace

void BuildKySystemSummary() {
  LoadTuningProfileChoice();
  Page() = BuildKyModeTree();
}

void EnterKyMode() { ShowPresentSettings(false); }
void RefreshKyModeAfterDefaults() { ShowPresentSettings(true); }

void LeaveKyMode() {
  UpdateKyFanIcons(false);
  CommitKyModeChoices();
  ReturnToAdvancedMode();
}

void CommitKyModeChoices() {
  WriteBootOrder();
  CommitTuningProfileChoice();
}

void BootMenuKey() {
  if (IsShownPage(PageKind::kKyMode)) ShowBootMenu();
}

}  // namespace setupapp
