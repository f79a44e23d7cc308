/*
 * Takes the running setup from one page or dialog to the next and calls `look` with a name for the
 * stop. The two tables hold stops that one function can open; Visit runs that function inside the
 * setup's loop, checks that another page is on show, looks, and lets Leave return to the main
 * board form. The tools and internet pages lie several steps deep, so they are reached with rows,
 * keys and button captions instead. Advanced Mode must be on show before a walk begins.
 */
#include "tests/support/tour.h"

#include "engine/data/model.h"
#include "engine/strings/hii_strings.h"
#include "setupapp/advanced/favorites_page.h"
#include "setupapp/advanced/form_map.h"
#include "setupapp/advanced/frame.h"
#include "setupapp/advanced/header_popups.h"
#include "setupapp/advanced/navigation.h"
#include "setupapp/advanced/save_review.h"
#include "setupapp/dialogs/boot_menu.h"
#include "setupapp/dialogs/boot_pages.h"
#include "setupapp/dialogs/confirm_box.h"
#include "setupapp/dialogs/date_time_popup.h"
#include "setupapp/dialogs/edit_box.h"
#include "setupapp/dialogs/password_editor.h"
#include "setupapp/dialogs/popup_list.h"
#include "setupapp/dialogs/start_screen.h"
#include "setupapp/fans/fan_group_popup.h"
#include "setupapp/fans/fan_tuning_page.h"
#include "setupapp/kymode/ky_mode.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/tools/screen_capture.h"
#include "setupapp/tools/tuning_wizard.h"
#include "strings/dialogs.h"
#include "strings/flash.h"
#include "strings/internet.h"
#include "strings/setup.h"
#include "strings/wizard.h"
#include "uefi/platform/board_forms.h"
#include "uefi/platform/setup_layout.h"

namespace {

using namespace setupapp;

struct Stop {
  const char* name;
  // A plain pointer, so the tables can be constexpr; a lambda fits only if it captures nothing.
  void (*open)();
};

// The first password control in page order is opened. With none, nothing opens and the check in
// Visit fails.
void EditFirstPassword() {
  for (const auto& page : engine::Pages()) {
    for (const engine::CONTROL_RECORD* control : page->controls) {
      if (control->type == engine::ControlType::kPassword) return ShowPasswordEditor(*control);
    }
  }
}

// The popup drops from the button that shows the language's name.
const LayoutNode* LanguageButton() {
  const LayoutNode* button = nullptr;
  ForEachNode(*ShownPage(), [&button](LayoutNode& node) {
    const bool names_language = node.type == NODE_TYPE_SETUP_ITEM && node.item.value &&
                                node.item.value().is_text() &&
                                node.item.value().text() == CurrentLanguageName();
    // The walk covers the whole page, so the test for null keeps the first match instead of the
    // last.
    if (names_language && !button) button = &node;
  });
  return button;
}

constexpr Stop kDialogs[] = {
    {"hot_keys", ShowHotKeyHelp},
    {"defaults", OpenLoadDefaultsBox},
    {"secure_boot_notice", OpenSecureBootNotice},
    {"review", ShowSaveReview},
    {"last_modified", ShowEventLog},
    {"date_time", OpenDateTimePopup},
    {"password", EditFirstPassword},
    {"boot_menu", ShowBootMenu},
    {"languages", [] { ShowLanguagePopup(*LanguageButton()); }},
    {"lighting", LightingKey},
    {"edit_box", [] { RunEditBox(STR_EDIT_BOX, STR_EDIT_BOX_PROMPT, u"Text", 20); }},
    {"popup_list",
     [] {
       RunPopupList(STR_BOOT_POPUP_TITLE, STR_BOOT_POPUP_HELP, {u"One", u"Two"});
     }},
    {"fan_group", [] { ChooseFansOfGroup(Fan::kChassis1); }},
    {"screen_capture", ScreenCaptureKey},
};

constexpr Stop kPages[] = {
    {"favourites", FavoritesKey}, {"fans", ShowFanTuningPage},     {"ky_mode", EnterKyMode},
    {"start", EnterStartScreen},  {"boot_page", ShowBootMenuPage}, {"boot_order", ShowBootOrderPage},
};

void OpenBoardForm(uint16_t form_id) {
  EnterAdvancedMode(engine::FindPageOfForm(kBoardFormSetGuid, form_id));
}

}  // namespace

void TourTest::EnterTourSetup() {
  // Both variables must be stored before EnterAdvancedSetup, which starts the driver.
  StoreSetup(setup_field::kNetworkRomPolicy, kRomUefiFirst);
  firmware.variables.Set(kNetworkStackName, kNetworkStackGuid, ByteVector{1, 0, 0, 0, 0, 0, 0, 0, 9});
  EnterAdvancedSetup();
}

void TourTest::VisitDialogs(const Look& look) {
  for (const Stop& stop : kDialogs) Visit(stop.name, stop.open, look);
}

void TourTest::VisitPages(const Look& look) {
  look("advanced_mode");
  VisitDialogs(look);
  for (const Stop& stop : kPages) Visit(stop.name, stop.open, look);
  VisitTools(look);
}

void TourTest::Visit(const std::string& name, const std::function<void()>& open, const Look& look) {
  SCOPED_TRACE(name);
  // The pointer is kept to prove that something opened. A stop that leaves the same page on show
  // is reported, but the walk goes on.
  const LayoutNode* before = ShownPage();
  InSetup(open);
  FinishAnimations();
  EXPECT_NE(ShownPage(), before) << name << " did not open";
  look(name);
  Leave();
}

void TourTest::VisitForms(const Look& look) {
  for (size_t index = 0; index < engine::Pages().size(); ++index) {
    const engine::PAGE_RECORD& page = *engine::GetPageRecord(index);
    if (!HasFormMenu(page)) continue;
    // The board forms follow one another without Leave. The name carries the form id in decimal,
    // so id 16 gives "form_16".
    InSetup([&page] { EnterAdvancedMode(&page); });
    FinishAnimations();
    look("form_" + std::to_string(page.form_id));
  }
}

void TourTest::VisitTools(const Look& look) {
  const auto open = [&](const char* row, const char* name) {
    InSetup([] { OpenBoardForm(board_form::kTool); });
    FinishAnimations();
    Open(row);
    look(name);
  };
  const auto click = [&](EFI_STRING_ID button, const char* name) {
    Click(fake::ToUtf8(engine::OwnString(button)));
    FinishAnimations();
    look(name);
  };

  open("Overclocking Profile", "oc_profile");
  Leave();
  open("Secure Erase", "secure_erase");
  Leave();

  open("KY Flash 3 Utility", "flash_method");
  // From the method page three presses of Enter lead on to the flash page, so there is no Leave in
  // between.
  Press(Key::Enter, 3);
  FinishAnimations();
  look("flash");
  Leave();
  VisitInternetPages(look);

  InSetup(TuningWizardKey);
  Wait(5s);  // It takes its readings first.
  FinishAnimations();
  look("wizard");
  // The same button leads through the three pages, so their names must stay in the order of the
  // wizard.
  for (const char* name : {"wizard_usage", "wizard_cooling", "wizard_result"}) click(STR_WIZARD_NEXT, name);
  click(STR_WIZARD_RAID_TAB, "wizard_raid");
  Leave();
}

// Up to where each connection would be made; there is no network behind the card.
void TourTest::VisitInternetPages(const Look& look) {
  const auto click = [&](EFI_STRING_ID caption) {
    Click(fake::ToUtf8(engine::OwnString(caption)));
    FinishAnimations();
  };
  InSetup([] { OpenBoardForm(board_form::kTool); });
  FinishAnimations();
  Open("KY Flash 3 Utility");
  click(STR_FLASH_VIA_INTERNET);
  click(STR_FLASH_NEXT);
  look("internet");
  for (const auto& [tile, name] : {std::pair{STR_INTERNET_PPPOE, "internet_pppoe"},
                                   std::pair{STR_INTERNET_FIXED_IP, "internet_fixed_ip"}}) {
    click(tile);
    click(STR_FLASH_NEXT);
    look(name);
    // Back returns to the choice of connection, where the next round looks for its tile.
    click(STR_INTERNET_BACK);
  }
  Leave();
}

void TourTest::Leave() {
  constexpr int kDeepestNesting = 4;
  for (int depth = 0; IsDialogRunning(); ++depth) {
    // Dialogs end one at a time, each in its own InSetup. Four nested ones end at depths 0 to 3;
    // if one still runs at depth 4 the assertion fails, so a dialog that refuses to end cannot
    // loop forever.
    ASSERT_LT(depth, kDeepestNesting);
    InSetup(EndDialog);
  }
  InSetup([] { OpenBoardForm(board_form::kMain); });
  FinishAnimations();
}
