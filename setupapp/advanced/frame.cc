/*
 * Builds the node tree of Advanced Mode and moves the setup between this mode and Ky mode.
 * BuildAdvancedFrame keeps the tree in session state, and both EnterAdvancedMode and
 * ReturnToAdvancedMode show that stored tree, so it has to be built before either runs. Building
 * it also gives the navigation code the menu area and the help line, without which OpenForm fails.
 */
#include "setupapp/advanced/frame.h"

#include "engine/upcalls.h"
#include "pictures/frame.h"
#include "setupapp/advanced/bars.h"
#include "setupapp/advanced/favorites_page.h"
#include "setupapp/advanced/form_menu.h"
#include "setupapp/advanced/header_popups.h"
#include "setupapp/advanced/monitor_panel.h"
#include "setupapp/advanced/navigation.h"
#include "setupapp/advanced/save_review.h"
#include "setupapp/advanced/top_bar.h"
#include "setupapp/dialogs/confirm_box.h"
#include "setupapp/fans/fan_tuning_page.h"
#include "setupapp/kymode/ky_mode.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/question_nodes.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "setupapp/tools/tuning_wizard.h"
#include "strings/advanced.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

struct AdvancedFrame {
  NodeTree page;
};

NodeTree& FramePage() { return SessionState<AdvancedFrame>().page; }

// FindShownFormNode gives null until a first form has been opened, so an earlier tick does
// nothing.
void TickOpenForm() {
  if (LayoutNode* form = FindShownFormNode()) TickNodeRefresh(*form);
}

// clang-format off
Node Header() {
  return HeaderBar(STR_ADVANCED_MODE_TITLE, {
      LanguageButton(),
      ToolButton(STR_FAVORITES_BUTTON, pictures::kFavoritesTool, STR_FAVORITES_HINT).OnActivate(FavoritesKey),
      ToolButton(STR_FAN_CONTROL_BUTTON, pictures::kFanTool).OnActivate(FanTuningKey),
      ToolButton(STR_TUNING_WIZARD_BUTTON, pictures::kWizardTool, STR_TUNING_WIZARD_HINT).OnActivate(TuningWizardKey),
      ToolButton(STR_HOT_KEYS_BUTTON, pictures::kHotKeysTool, STR_HOT_KEYS_HINT).OnActivate(ShowHotKeyHelp),
      LightingButton(),
  });
}

// Positions count from the area's own top at y 81. The menu takes 30 to 496 and the help strip 504
// to 607, the bottom edge, so a new kMenuSize.height means moving the strip too.
Node SetupArea() {
  return Node(NODE_TYPE_VELK_SETUP_PAGE, {Frame(0, 81, 1024, 607)}).Holding({
      Panel({Frame(0, 28, kMenuSize.width, 2), BackColour(kRaisedGrey)}),
      BuildTopBar({Frame(44, 0, 749, 29)}),
      Panel({Frame(0, 504, kMenuSize.width, 103), BackColour(kPanelGrey)}),
      Panel({Frame(11, 518, 26, 26), Image(pictures::kHelpMark)}),
      Node(NODE_TYPE_PAGE, {Frame(50, 514, 777, 88), ClipChildren()}).Holding({
          BuildHelpLine({Width(777), MarginY(2), FontSize(13), TextColour(kLightGrey)}),
      }),
      BuildMenuArea({Frame(0, 30, kMenuSize.width, kMenuSize.height), BackColour(kWellGrey), ClipChildren()}),
  });
}

Node Footer() {
  return BottomBar({
      BottomButton(STR_LAST_MODIFIED_BUTTON, ShowEventLog),
      BottomButton(STR_KY_MODE_BUTTON, EnterKyMode),
      FaqButton(),
  });
}
// clang-format on

}  // namespace

void BuildAdvancedFrame() {
  // Tab takes the focus round the header, the form and the bottom bar.
  FramePage() = Node(NODE_TYPE_ANIMATED_PAGE, {Frame(0, 0, 1024, 768), BackColour(kBackdrop)})
                    .Kind(PageKind::kAdvancedMode)
                    .OnCancel(engine::GoBackOrConfirmExit)
                    .OnTick(TickOpenForm)
                    .Holding({Header(), SetupArea(), BuildMonitorPanel(), Footer(), FaqOverlay()});
}

void EnterAdvancedMode(const engine::PAGE_RECORD* page) {
  EnterPage(*FramePage());
  // A null page, or one that cannot have a menu, falls back to the form of the selected tab.
  if (!page || !OpenForm(page->index)) OpenForm(SelectedTabPage());
}

// Opens no form, so the open menu stays. The texts are marked before the page is shown, so that
// they are read again.
void ReturnToAdvancedMode() {
  MarkNodeTextsDirty(*FramePage());
  EnterPage(*FramePage());
}

void SwitchModeKey() {
  if (IsShownPage(PageKind::kAdvancedMode)) {
    EnterKyMode();
  } else if (IsShownPage(PageKind::kKyMode)) {
    LeaveKyMode();
  }
}

void LightingKey() {
  // Searches the shown page, not the frame, because the list hangs from that page's button.
  // Without one the key does nothing.
  const LayoutNode* button = ShownPage() ? FindLightingButton(*ShownPage()) : nullptr;
  if (button) ShowLightingPopup(*button);
}

}  // namespace setupapp
