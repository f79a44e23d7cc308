// KY Mode on the sample board.
#include <gmock/gmock.h>

#include "engine/core/driver_instance.h"
#include "engine/variables/cache.h"
#include "setupapp/boardinfo/cached_settings.h"
#include "setupapp/boardinfo/tuning_profile.h"
#include "setupapp/dialogs/confirm_box.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/refresh.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/setup_fixture.h"
#include "uefi/handles.h"
#include "uefi/platform/hardware_monitor.h"
#include "uefi/platform/memory_info.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/text.h"
#include "ui/core/focus_chain.h"
#include "ui/core/screen.h"
#include "ui/theme.h"
#include "ui/widgets/widget_base.h"

namespace setupapp {
namespace {

using testing::HasSubstr;
using Numbers = std::vector<uint16_t>;

// Temperatures are in tenths of a degree: 750 is shown as 75°C. Any sensor but the processor's
// gives 300.
int32_t EFIAPI HotProcessor(uint16_t id) { return id == sensor::kCpuTemperature ? 750 : 300; }
// Ignores which fan is asked for, so the number of equal labels on the page is the number of fans
// it shows.
int32_t EFIAPI RacingFan(uint16_t) { return 4321; }

// Lives outside the fixture because the protocol takes plain function pointers, which carry no
// object to write to.
uint8_t selected = PLATFORM_SELECTOR_PROTOCOL::kDisabled;
uint8_t EFIAPI OnlySecondProfile() { return PLATFORM_SELECTOR_PROTOCOL::kSecondProfile; }
void EFIAPI NoteSelection(uint8_t option) { selected = option; }

// Boot entries are written to the firmware's variables before Setup starts. From then on there are
// two copies to tell apart: CachedOrder() reads the engine's cache, while firmware.variables holds
// what has really been stored.
class KyMode : public SetupTest {
 protected:
  // Serves as option number and as mark: the option with this number gets the hidden attribute,
  // and would be called "Entry 20" if it were shown.
  static constexpr uint16_t kHidden = 0x20;

  // Option n is called "Entry n".
  void EnterWithBootOrder(const Numbers& order) {
    InstallBoard();
    // Goes through a copy, as removing a variable would upset a loop over the live list. The
    // prefix ends in a zero, so BootOrder does not match.
    for (const auto& variable : std::vector(firmware.variables.all())) {
      if (variable.name.starts_with(u"Boot0")) firmware.variables.Remove(variable.name);
    }
    for (const uint16_t number : order) {
      // The name has the number without padding, the variable has four digits: 7 gives "Entry 7"
      // and Boot0007.
      const std::u16string name = u"Entry " + uefi::ToHex(number);
      const uint32_t attributes =
          post::LOAD_OPTION_ACTIVE | (number == kHidden ? post::LOAD_OPTION_HIDDEN : 0);
      firmware.variables.Set(u"Boot" + uefi::ToHex(number, 4), EFI_GLOBAL_VARIABLE,
                             LoadOptionBytes(name, FilePath(name).bytes(), attributes));
    }
    // BootOrder is a bare array of 16-bit numbers with no count or terminator, so the vector's
    // bytes are stored as they are.
    firmware.variables.Set(u"BootOrder", EFI_GLOBAL_VARIABLE, ToVector(ElementBytes(order)));
    EnterSetup();
  }

  static Numbers AsNumbers(const ByteVector& bytes) {
    Numbers numbers;
    for (ByteReader in(bytes); !in.AtEnd();) numbers.push_back(in.U16());
    return numbers;
  }
  static Numbers CachedOrder() { return AsNumbers(engine::CopyCachedVariable(engine::kBootOrderVariable)); }

  void DragEntry(std::string_view entry, std::string_view onto) {
    Drag(FindText(entry)->area.centre(), FindText(onto)->area.centre(), 4);
    // Entries may still be sliding after the drop; a later FindText or Click needs them at rest.
    FinishAnimations();
  }
};

TEST_F(KyMode, ShowsTheMachineAndKeepsReadingItsSensors) {
  EnterSetup();
  EXPECT_THAT(ScreenText(), HasSubstr("YRN KESTREL X BRIGADE    BIOS Ver. 1101"));
  EXPECT_THAT(ScreenText(), HasSubstr("P6: Velk SecureDisk 256 (256.0GB)"));

  // The functions are exchanged while the page is already open, so the new values can only appear
  // if the page reads its sensors again.
  auto* monitor = uefi::Locate<HARDWARE_MONITOR_PROTOCOL>();
  monitor->GetTemperature = HotProcessor;
  monitor->GetFanSpeed = RacingFan;
  Wait(3s);
  EXPECT_TRUE(FindText("75°C"));
  EXPECT_EQ(std::ranges::count(VisibleTexts(), "4321 RPM", &VisibleText::text), 3);
}

TEST_F(KyMode, ADragPermutesOnlyTheEntriesThatAreShown) {
  // The hidden option stands between shown ones, so a drag that counted places on the screen as
  // places in BootOrder would move the wrong entry.
  EnterWithBootOrder({7, kHidden, 0x1234, 3});
  const Numbers before = CachedOrder();
  EXPECT_FALSE(FindText("Entry 20"));
  DragEntry("Entry 3", "Entry 7");
  // A drag changes only the page's own list; the cache follows when the page is saved or left.
  EXPECT_EQ(CachedOrder(), before);

  Press(Key::F10);
  Click("Ok");
  // The save ends in a reset, so the stored variable is read only after that.
  RunUntil([&] { return firmware.WasReset(); });
  Numbers stored = AsNumbers(firmware.variables.Find(u"BootOrder")->data);
  // Exactly one removal means the hidden entry was neither lost nor doubled. Its place is not
  // checked, only the order of the others: 3, 7, 0x1234.
  EXPECT_EQ(std::erase(stored, kHidden), 1);
  EXPECT_EQ(stored, Numbers({3, 7, 0x1234}));
}

TEST_F(KyMode, AWrittenOrderCannotOverwriteALaterEdit) {
  EnterWithBootOrder({1, 2, 3});
  // The drag makes 1, 2, 3 into 2, 1, 3. The minus key then moves the chosen entry 1 down once,
  // giving 2, 3, 1, and F7 leaves the page and writes that to the cache.
  DragEntry("Entry 1", "Entry 2");
  Click("Entry 1");
  Type(u"-");
  Press(Key::F7);
  EXPECT_EQ(CachedOrder(), Numbers({2, 3, 1}));

  // Puts 3 into the cached order directly, past the page's list. If the page still took its own
  // order for unwritten, F10 would put 2, 3, 1 back over this edit.
  InSetup([] { engine::WriteVariableNumber(engine::kBootOrderVariable, 0, sizeof(uint16_t), 3); });
  const Numbers edited = CachedOrder();
  Press(Key::F10);
  EXPECT_EQ(CachedOrder(), edited);
}

TEST_F(KyMode, SwitchAllMakesRoomForMoreEntries) {
  EnterWithBootOrder({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  EXPECT_FALSE(FindText("Entry 9"));
  // The list grows into the room of the tuning panel, so the panel has to vanish while the ninth
  // entry shows, and return on the second click.
  Click("Switch all");
  EXPECT_TRUE(FindText("Entry 9"));
  EXPECT_FALSE(FindText("KY System Tuning"));
  Click("Switch all");
  EXPECT_FALSE(FindText("Entry 9"));
  EXPECT_TRUE(FindText("KY System Tuning"));
}

TEST_F(KyMode, ATuningProfileIsCommittedOnLeavingAndNeedsAReset) {
  EnterSetup();
  // A click on the profile's name moves on to the next one. Three clicks go from Normal through
  // Fast and Extreme back to Normal, so leaving has nothing to commit and asks for no reset.
  for (const char* name : {"Normal", "Fast Tuning", "Extreme Tuning"}) Click(name);
  Press(Key::F7);
  EXPECT_FALSE(engine::State().ResetRequired);

  Press(Key::F7);
  // One click selects Fast Tuning, but the cache keeps 0 until the page is left. Then both the
  // profile and the OC byte become 1.
  Click("Normal");
  EXPECT_EQ(CachedSetup(setup_field::kTuningProfile), 0);
  Click("Advanced Mode(F7)");
  EXPECT_EQ(CachedSetup(setup_field::kTuningProfile), 1);
  EXPECT_EQ(CachedOcBytes()[oc_field::kTuning], 1);
  EXPECT_TRUE(engine::State().ResetRequired);

  // Extreme Tuning also sets this byte to 2, yet the page shows Customized, because the stored
  // profile is still Fast, which goes with 1.
  CachedOcBytes()[oc_field::kTuning] = 2;
  Press(Key::F7);
  EXPECT_TRUE(FindText("Customized"));
}

TEST_F(KyMode, EachTuningProfileSetsTheOcSettingsAndOnlyNormalAndExtremeAreReported) {
  struct Case {
    TuningProfile profile;
    uint8_t oc_tuning;
    std::vector<uint32_t> reported;
  };
  // The order matters. Setting the profile that is already set asks for no reset, so each case
  // must differ from the one before, and the first from the Normal that Setup starts with. The 0
  // for kCustomised comes after kNormal's 0.
  const Case kCases[] = {{TuningProfile::kFast, 1, {}},
                         {TuningProfile::kExtreme, 2, {0x0302908D}},
                         {TuningProfile::kNormal, 0, {0x0302908E}},
                         {TuningProfile::kCustomised, 0, {}}};
  EnterSetup();
  for (const Case& test : kCases) {
    SCOPED_TRACE(static_cast<int>(test.profile));
    // Both the codes and the reset flag outlast a case. Without clearing them, an earlier case
    // would add its codes here and satisfy the check for a reset.
    firmware.machine.status_codes.clear();
    engine::SetResetRequired(false);
    InSetup([&] { SetTuningProfile(test.profile); });
    EXPECT_EQ(CachedSetup(setup_field::kTuningProfile), static_cast<uint8_t>(test.profile));
    EXPECT_EQ(CachedOcBytes()[oc_field::kTuning], test.oc_tuning);
    std::vector<uint32_t> reported;
    for (const auto& code : firmware.machine.status_codes) reported.push_back(code.value);
    EXPECT_EQ(reported, test.reported);
    EXPECT_TRUE(engine::State().ResetRequired);
  }
  engine::SetResetRequired(false);
  InSetup([] { SetTuningProfile(TuningProfile::kCustomised); });
  EXPECT_FALSE(engine::State().ResetRequired) << "the profile was already set";
}

TEST_F(KyMode, NeitherADiscardNorASaveCountsAsCustomising) {
  // Called from Advanced Mode: the final F7 goes back to KY Mode, where the profile's name can be
  // read.
  const auto confirm_and_return = [this](ConfirmCommand command) {
    InSetup([command] { AskToConfirm(command); });
    Wait(std::chrono::seconds(1));  // A discard takes no click that comes as soon as it is asked.
    Click("Ok");
    Press(Key::F7);
  };
  EnterSetup();
  // Fast Tuning is chosen and then committed by F7, so the discard has a changed profile and OC
  // byte to take back together. Were only one of them restored, they would no longer match.
  Click("Normal");
  Press(Key::F7);
  confirm_and_return(ConfirmCommand::kLoadPrevious);
  EXPECT_TRUE(FindText("Normal"));

  Press(Key::F7);
  // The same kind of edit shows as Customized when the page is simply opened again. With a save in
  // between, the name stays Normal.
  CachedOcBytes()[oc_field::kTuning] = 2;
  confirm_and_return(ConfirmCommand::kSaveValues);
  EXPECT_TRUE(FindText("Normal"));
}

TEST_F(KyMode, DefaultsTakeBackEveryChoice) {
  EnterWithBootOrder({1, 2});
  Click("Normal");
  // This choice reaches the cache at once, as the check for RAID below shows, while the profile
  // and the boot order wait until the page is left.
  Click("On");
  Click("Disabled");
  Click("Profile#1");
  DragEntry("Entry 2", "Entry 1");
  EXPECT_EQ(CachedSetup(setup_field::kSataMode), kSataRaid);
  EXPECT_THAT(ScreenText(), HasSubstr("DDR4-3200"));

  Press(Key::F5);
  Click("Ok");
  EXPECT_TRUE(FindText("Normal") && FindText("Disabled"));
  // Leaving commits whatever the page still holds, so the checks after it would catch a choice
  // that the defaults had cleared from the screen only.
  Press(Key::F7);
  EXPECT_EQ(CachedSetup(setup_field::kSataMode), kSataAhci);
  EXPECT_EQ(CachedOrder(), Numbers({1, 2}));
}

TEST_F(KyMode, OffersOnlyTheMemoryProfilesThatThereAre) {
  // The board comes first so that its selector exists and can be altered before Setup asks it for
  // profiles.
  InstallBoard();
  auto* selector = uefi::Locate<PLATFORM_SELECTOR_PROTOCOL>();
  selector->GetProfiles = OnlySecondProfile;
  selector->Select = NoteSelection;
  EnterSetup();
  Click("Disabled");
  EXPECT_FALSE(FindText("Profile#1"));
  Click("Profile#2");
  EXPECT_EQ(selected, 0);
}

TEST_F(KyMode, AClosedDropDownKeepsItsPlaceInTheArrowKeyOrder) {
  EnterSetup();
  const auto focused_area = [] {
    const setupapp::LayoutNode* focused = setupapp::FocusedNode();
    // With no focus the area is empty and contains no point, so the search below simply goes on.
    return focused ? focused->view->GetBounds() : ui::Rect();
  };
  const auto focus_on_selector = [&] { return focused_area().Contains(FindText("Disabled")->area.centre()); };
  // The limit of ten presses keeps a selector that never gets the focus from hanging the test; the
  // assertion after it reports that case.
  for (int press = 0; press < 10 && !focus_on_selector(); ++press) Press(Key::Down);
  ASSERT_TRUE(focus_on_selector());
  Press(Key::Down);
  // Remembers which control follows the selector. After the list has been opened and closed, one
  // Down must lead to the same area; a selector put back at the end of the order would lead
  // elsewhere.
  const ui::Rect below = focused_area();
  Press(Key::Up);

  Press(Key::Enter);
  EXPECT_TRUE(FindText("Profile#1"));
  Press(Key::Escape);
  EXPECT_FALSE(FindText("Profile#1"));
  // Escape chooses nothing, so the selector still reads "Disabled" and can be found by that text.
  ASSERT_TRUE(focus_on_selector());
  Press(Key::Down);
  EXPECT_EQ(focused_area(), below);
}

// Opened by the keyboard under a pointer that rests where the last choice was clicked.
TEST_F(KyMode, TheLanguageListMarksOnlyTheFocusedRowAndThePointedOne) {
  EnterSetup();
  Click("English");
  // This click closes the list and leaves the pointer at the row's place. Enter opens the list
  // again with the focus on the chosen language, and Down moves it to the next row, so focus and
  // pointer are on different rows.
  Click("日本語");
  Press(Key::Enter);
  Press(Key::Down);
  const auto back_of_row = [this](std::string_view row) {
    const auto text = FindText(row);
    // 200 pixels from the start of the text the pixel belongs to the row's background and not to a
    // letter.
    return text ? PixelAt({text->area.x + 200, text->area.centre().y}) : 0;
  };
  const uint32_t plain = back_of_row("English");
  const uint32_t accent = 0xff0037;
  EXPECT_EQ(back_of_row("한국어"), accent) << "the focus";
  EXPECT_NE(back_of_row("日本語"), plain) << "under the pointer";
  EXPECT_NE(back_of_row("日本語"), accent);
  for (const char* row : {"Français", "Русский", "简体中文", "繁體中文"})
    EXPECT_EQ(back_of_row(row), plain) << row;
}

// Header, the left column, the right column and the bottom bar; the clock, X.M.P. and RST show no text.
TEST_F(KyMode, TabAndUpAndDownGoRoundEveryControlInTheOrderOfTheScreen) {
  EnterWithBootOrder({1, 2});
  const std::vector<std::string> screen_order = {"",
                                                 "English",
                                                 "KY Tuning Wizard(F11)",
                                                 "OREN ON/OFF(F4)",
                                                 "",
                                                 "",
                                                 "WFan Control",
                                                 "Normal",
                                                 "Switch all",
                                                 "Entry 1",
                                                 "Entry 2",
                                                 "Boot Menu(F8)",
                                                 "Default(F5)",
                                                 "Save & Exit(F10)",
                                                 "Advanced Mode(F7)",
                                                 "Search on FAQ"};
  const auto walk = [this](Key key) {
    InSetup([] { ui::GetFocusChain().FocusFirst(); });
    std::vector<std::string> seen;
    // Reads before it presses: 17 readings for 16 controls, so the last must be the first control
    // again. That proves the round closes and that no control is left out or visited twice.
    for (size_t press = 0; press <= 16; ++press, Press(key)) seen.push_back(FocusedText());
    return seen;
  };
  std::vector<std::string> round = screen_order;
  round.push_back(screen_order.front());
  EXPECT_EQ(walk(Key::Tab), round);
  EXPECT_EQ(walk(Key::Down), round);
  // The round begins and ends with the clock, so turned about it still starts where the walk
  // starts, and then goes to "Search on FAQ".
  std::ranges::reverse(round);
  EXPECT_EQ(walk(Key::Up), round);

  // The click leaves the focus on the switch and hides the panel. Up must then pass over "Normal",
  // which lies between the two in the full order.
  Click("Switch all");
  Press(Key::Up);
  EXPECT_EQ(FocusedText(), "WFan Control") << "the hidden tuning panel";
}

// The dialog lies in three rows: month, date and year; hour, minute and second; Save and Cancel.
TEST_F(KyMode, TheClockDialogsArrowsFollowItsRowsAndOneControlShowsTheFocus) {
  EnterSetup();
  const auto open = [this] {
    // The clock is the first control of the page, so Enter opens its dialog whatever had the focus
    // before.
    InSetup([] { ui::GetFocusChain().FocusFirst(); });
    Press(Key::Enter);
    FinishAnimations();
    ASSERT_TRUE(FindText("System Date & Time setting"));
  };
  // A field is named by the caption above it, a button by its own text.
  const auto control = [this](std::string_view name) -> const ui::CView* {
    const std::optional<VisibleText> text = FindText(name);
    if (!text) return nullptr;
    const LayoutNode* found = nullptr;
    // A later match replaces an earlier one, so of several focusable nodes over the same point the
    // last one visited counts.
    ForEachNode(*ShownPage(), [&](LayoutNode& node) {
      if (!node.view || !node.widget() || !node.view->IsFocusable()) return;
      const ui::Rect area = node.view->GetBounds();
      if (area.Contains(text->area.centre()) ||
          area.Contains(ui::Point{text->area.centre().x, text->area.bottom() + 10}))
        found = &node;
    });
    return found ? found->view : nullptr;
  };
  const std::vector<std::string> names = {"Month",  "Date",   "Year", "Hour",
                                          "Minute", "Second", "Save", "Cancel"};
  // Inside the frame, where no text is drawn.
  const auto look = [this](const ui::CView* view) {
    return PixelAt({view->GetBounds().x + 4, view->GetBounds().centre().y});
  };
  // Every widget on the screen that is drawn as focused, by name.
  const auto focused = [&] {
    std::vector<std::string> seen;
    // Starts at the root of the screen and not at the dialog, so a control of the page beneath
    // that kept its focus would show up as "something else". Hidden views are left out with all
    // they contain.
    const std::function<void(const ui::CView&)> visit = [&](const ui::CView& view) {
      if (!view.IsVisible()) return;
      if (const ui::CWidgetBase* widget = ui::WidgetOf(&view); widget && widget->IsFocused()) {
        const auto name =
            std::ranges::find_if(names, [&](const std::string& name) { return control(name) == &view; });
        seen.push_back(name == names.end() ? "something else" : *name);
      }
      for (const ui::CView& child : view.Children()) visit(child);
    };
    visit(ui::GetUiScreen().GetRootView());
    return seen;
  };

  open();
  std::map<std::string, uint32_t> plain;
  for (const std::string& name : names) {
    ASSERT_TRUE(control(name)) << name;
    // Month has the focus when the dialog opens, so its plain look can only be taken after Tab has
    // moved on to Date.
    if (name != "Month") plain[name] = look(control(name));
  }
  Press(Key::Tab);
  plain["Month"] = look(control("Month"));
  Press(Key::Escape);

  // Up, Down, Left, Right and Tab, from a dialog just opened.
  const struct {
    // Left, Right and Tab wrap round, Up and Down stop at the outer rows. In "ddluu", two Downs
    // reach Save, Left wraps to Cancel, the first Up goes to Second and the next to Year. In
    // "ddtt", Tab goes from Save to Cancel and on to Month.
    std::string_view keys;
    const char* focused;
  } cases[] = {
      {"", "Month"},     {"u", "Month"},   {"d", "Hour"},   {"dd", "Save"},        {"ddd", "Save"},
      {"ddu", "Second"}, {"r", "Date"},    {"l", "Year"},   {"rrr", "Month"},      {"rrddr", "Cancel"},
      {"ddluu", "Year"}, {"ddrr", "Save"}, {"ttt", "Hour"}, {"ttttttt", "Cancel"}, {"ddtt", "Month"},
  };
  const auto key_of = [](char letter) {
    switch (letter) {
      case 'u':
        return Key(Key::Up);
      case 'd':
        return Key(Key::Down);
      case 'l':
        return Key(Key::Left);
      case 'r':
        return Key(Key::Right);
      default:
        return Key(Key::Tab);
    }
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.keys);
    open();
    for (const char letter : test.keys) Press(key_of(letter));
    // Comparing the whole list fails on a second focused widget as well as on a wrong one.
    EXPECT_EQ(focused(), std::vector<std::string>{test.focused});
    // The widgets' state could be right while the picture is stale, so the pixels are compared
    // too: the focused control must differ from its plain look and the other seven must match
    // theirs.
    for (const std::string& name : names) {
      if (name == test.focused) {
        EXPECT_NE(look(control(name)), plain[name]) << name << " should show the focus";
      } else {
        EXPECT_EQ(look(control(name)), plain[name]) << name << " should look plain";
      }
    }
    Press(Key::Escape);
  }
}

}  // namespace
}  // namespace setupapp
