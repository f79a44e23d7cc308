/*
 * Operates the advanced mode of setup with keys and clicks on a simulated machine and compares
 * what the screen, the setup cache and the stored variables then hold. A change goes first into
 * the cache and reaches the stored settings through the review that F10 opens and Enter confirms;
 * that save also writes the change log and resets the machine. The tests therefore look at the
 * cache before a save and at the variables after it. The drawing tests run code inside setup with
 * InSetup and compare pixels. Review and Favorites are the same fixture under other names, which
 * just groups their tests.
 */
#include <gmock/gmock.h>

#include "board/forms/fields.h"
#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "engine/strings/languages.h"
#include "engine/variables/cache.h"
#include "setupapp/advanced/form_map.h"
#include "setupapp/advanced/navigation.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/question_nodes.h"
#include "setupapp/nodes/refresh.h"
#include "tests/fake_firmware/bytes.h"
#include "tests/support/setup_fixture.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/system_table.h"
#include "ui/core/animation.h"
#include "ui/core/compositor.h"
#include "ui/core/focus_chain.h"

namespace {

using testing::HasSubstr;
using testing::Not;

constexpr char kNoChanges[] = "You have not made any changes to the BIOS settings.";

class AdvancedMode : public SetupTest {
 protected:
  // The field is cleared in the stored settings before setup is entered, so that EnterSetup
  // arrives in the advanced mode.
  AdvancedMode() { StoreSetup(setup_field::kStartInKyMode, 0); }

  // Gives null when there is no such variable. Look it up again after a save instead of keeping
  // the pointer.
  const fake::Variables::Variable* Stored(std::u16string_view name) {
    return firmware.variables.Find(name, kBoardMakerGuid);
  }
  // F10 opens the review and Enter takes its Ok, which has the focus. A change typed but not yet
  // confirmed is taken by F10 as well.
  void SaveAndReset() {
    Press(Key::F10);
    Press(Key::Enter);
    ASSERT_TRUE(firmware.WasReset());
  }
  // Counts texts that are equal to the given one, not those that contain it, so a path that ends
  // in the same name does not count.
  size_t TimesShown(std::string_view text) {
    return std::ranges::count(VisibleTexts(), text, &VisibleText::text);
  }
};

TEST_F(AdvancedMode, TheWayBackLeadsToTheRowThatWasLeft) {
  EnterSetup();
  OpenTab("Advanced");
  Open("USB Configuration");
  Open("USB Single Port Control");
  EXPECT_EQ(FocusedText(), "Advanced\\USB Configuration\\USB Single Port Control");
  FocusRow("USB Port 3");
  EXPECT_THAT(ScreenText(), HasSubstr("Switches the port on or off."));

  // The tab remembers the form, and the form its row, however fast the keys come.
  Press(Key::Right);
  // Comes while the slide to the next tab is still running; the animations are finished only after
  // both keys.
  Press(Key::Left);
  FinishAnimations();
  EXPECT_EQ(FocusedText(), "USB Port 3");

  Press(Key::Esc);
  EXPECT_EQ(FocusedText(), "USB Single Port Control");
  // The path line leads up one level, like Esc, and the focus lands on the row of the form that
  // was left.
  Click("Advanced\\USB Configuration");
  EXPECT_EQ(FocusedText(), "USB Configuration");
  // The tab's own form is the top, so Esc no longer goes up but asks about leaving setup.
  Press(Key::Esc);
  EXPECT_THAT(ScreenText(), HasSubstr("Quit without saving?"));
}

// A form that is left is built again when it is next shown, at the row and the scroll that it had, and
// with the same rows below: here the list is scrolled to its end, with the focus some rows above it.
TEST_F(AdvancedMode, ARevisitedFormLooksAndGoesOnAsItWasLeft) {
  EnterSetup();
  OpenTab("Advanced");
  Open("PCH Storage Configuration");
  Press(Key::End);
  FinishAnimations();
  const std::string last = FocusedText();
  // Moves the focus away from the end without scrolling back, so that row and scroll position have
  // to be remembered separately.
  Press(Key::Up, 3);
  FinishAnimations();
  const std::string focused = FocusedText();
  ASSERT_NE(focused, last);
  // Copies the form's area out of the compositor's screen, which is 1024 pixels wide: pixel (x, y)
  // is at y * 1024 + x.
  const auto menu = [] {
    const ui::Rect area = setupapp::FindShownFormNode()->view->GetBounds();
    const std::span<const uint32_t> screen = ui::GetCompositor().GetPixels();
    std::vector<uint32_t> pixels;
    for (int y = area.y; y < area.bottom(); ++y) {
      const auto row = screen.subspan(static_cast<size_t>(y) * 1024 + area.x, area.width);
      pixels.insert(pixels.end(), row.begin(), row.end());
    }
    return pixels;
  };
  const std::vector<uint32_t> left = menu();

  for (const char* other : {"Main", "Tuning"}) {
    OpenTab(other);
    FinishAnimations();
    OpenTab("Advanced");
    FinishAnimations();
    EXPECT_EQ(FocusedText(), focused) << other;
    EXPECT_TRUE(menu() == left) << other;
  }
  // The same three steps that led up lead back to the last row, which shows that the rebuilt form
  // has its rows below the focus too.
  Press(Key::Down, 3);
  EXPECT_EQ(FocusedText(), last);
}

// The line is refreshed once a key has been handled, not at each step of the focus from row to row; it must
// still end up with the help of the row that has the focus, or none when the focus has left the rows.
TEST_F(AdvancedMode, TheHelpLineShowsTheFocusedRowsHelpAfterEveryKey) {
  EnterSetup();
  OpenTab("Tuning");
  FinishAnimations();
  // Takes the expected help from the focused row itself, so the test needs no list of texts.
  // Without a row, or for a row without a control, none is expected.
  const auto help_of_focused = [] {
    const setupapp::LayoutNode* row = setupapp::FocusedNode();
    return row && row->item.control ? fake::ToUtf8(setupapp::GetHelpText(*row->item.control)) : "";
  };
  std::string shown = help_of_focused();
  const size_t rows = setupapp::FindShownFormNode()->children.size();
  // One step more than there are rows, in both directions, so the focus also meets the ends of the
  // list.
  std::vector<Key> keys(rows + 1, Key::Down);
  keys.insert(keys.end(), rows + 1, Key::Up);
  keys.push_back(Key::Tab);  // To the bar below, where no row has the focus.
  for (size_t i = 0; i < keys.size(); ++i) {
    Press(keys[i]);
    FinishAnimations();
    // Keeps the help of the previous row while the new one is stored. The old text must be gone,
    // but just when the new one differs, as neighbours may share a text.
    const std::string before = std::exchange(shown, help_of_focused());
    SCOPED_TRACE(testing::Message() << "key " << i << ", focus on " << FocusedText());
    if (!shown.empty()) {
      EXPECT_TRUE(FindText(shown));
    }
    if (before != shown && !before.empty()) {
      EXPECT_FALSE(FindText(before));
    }
  }
  EXPECT_EQ(FocusedText(), "Last Modified");
}

// A list that scrolls moves what its window showed on the screen and composes only the rest: every frame
// of the scrolls down the longest tab and back must show what composing the screen afresh gives.
TEST_F(AdvancedMode, EveryFrameOfAScrollShowsWhatComposingAfreshGives) {
  EnterSetup();
  OpenTab("Tuning");
  FinishAnimations();
  const size_t rows = setupapp::FindShownFormNode()->children.size();
  // The clock beside it goes on.
  const ui::CView& view = *setupapp::FindShownFormNode()->view;
  // The area is taken once and kept by value, so the same part of the display is compared while
  // the rows move through it. The pixels come from the display, after the copying that a scroll
  // does.
  const auto menu = [this, area = view.GetBounds()] {
    const std::vector<uint32_t> screen = firmware.display.Pixels();
    std::vector<uint32_t> pixels;
    for (int y = area.y; y < area.bottom(); ++y) {
      const auto row = screen.begin() + y * 1024 + area.x;
      pixels.insert(pixels.end(), row, row + area.width);
    }
    return pixels;
  };
  const ui::CView& first_row = *setupapp::FindShownFormNode()->children.front()->view;
  int scrolled_to = first_row.GetBounds().y;
  size_t frames = 0;
  for (const Key key : {Key::Down, Key::Up}) {
    for (size_t i = 0; i <= rows; ++i) {
      Press(key);
      // Twelve waits of 5 ms follow every key, so a scroll is seen at several places between its
      // start and its end.
      for (int frame = 0; frame < 12; ++frame) {
        SCOPED_TRACE(testing::Message() << "key " << i << ", frame " << frame);
        Wait(5ms);
        if (std::exchange(scrolled_to, first_row.GetBounds().y) == scrolled_to) continue;
        ++frames;
        // In one go, before the list moves on.
        std::vector<uint32_t> shown;
        std::vector<uint32_t> fresh;
        InSetup([&] {
          ui::GetCompositor().Update();
          shown = menu();
          // Marks the whole list as changed, so the second update cannot reuse pixels that the
          // scroll moved.
          ui::GetCompositor().InvalidateViewBounds(view);
          ui::GetCompositor().Update();
          fresh = menu();
        });
        EXPECT_TRUE(fresh == shown);
      }
    }
  }
  // Keeps the test from passing without having compared frames of a scroll.
  EXPECT_GE(frames, 8u);  // Of the scrolls.
}

// The key that goes to the next tab redraws only the bars, since the menu that fades out looks as it did
// until its fade begins; each frame of the slide and the fade then shows what composing afresh gives, and
// the fading menu cannot take the focus.
TEST_F(AdvancedMode, ATabSwitchDrawsOnlyWhatChangesAndEachFrameIsWhole) {
  EnterSetup();
  // The menu's area is 390042 pixels. The key may copy less than a quarter of that, 97510, which
  // leaves room for the bars but not for the menu.
  constexpr size_t kMenuPixels = 837 * 466;
  // Weak references, because the menu that fades out may be destroyed before the test ends; the
  // last check accepts a menu that is gone as well as one that is hidden.
  const setupapp::WeakNode left_row = setupapp::FindShownFormNode()->children.front().get();
  const setupapp::WeakNode left_menu = left_row->parent->parent;
  size_t copied_by_key = 0;
  int stale_frames = 0;
  bool done = false;
  InSetup([&] {
    // The counter runs on from the start of the test, so the share of the key is the difference.
    const size_t before = firmware.display.blt_pixels;
    ui::GetFocusChain().OnKey(engine::KeyAction::kRight);
    setupapp::DrawNow();
    copied_by_key = firmware.display.blt_pixels - before;
    EXPECT_TRUE(left_menu->view->IsVisible());
    // Frame 0 checks what the key alone has drawn. The 29 others move the animations on by a
    // sixtieth of a second each, about half a second in all.
    for (int frame = 0; frame < 30; ++frame) {
      if (frame > 0) {
        gBS->Stall(16'667);
        ui::GetAnimationManager().Tick();
        ui::GetCompositor().Update();
      }
      const std::vector<uint32_t> shown = firmware.display.Pixels();
      // Composes everything anew without letting time pass. If the display then differs, the frame
      // before it had a part that was not redrawn.
      ui::GetCompositor().InvalidateScreen();
      ui::GetCompositor().Update();
      stale_frames += firmware.display.Pixels() != shown;
      // By now about a sixth of a second has gone by and the old menu is on its way out.
      if (frame == 10) {
        EXPECT_FALSE(setupapp::FocusNode(*left_row));
      }
    }
    done = true;
  });
  RunUntil([&] { return done; });
  EXPECT_LT(copied_by_key, kMenuPixels / 4);
  EXPECT_EQ(stale_frames, 0);
  EXPECT_TRUE(!left_menu || !left_menu->view->IsVisible());
}

TEST_F(AdvancedMode, TabGoesRoundTheBarsAndBackToTheRow) {
  EnterSetup();
  FocusRow("Security");
  Press(Key::Tab);
  // The first Tab goes to the bar below, the next to the bar above, and the third returns to the
  // row that was left.
  EXPECT_EQ(FocusedText(), "Last Modified");
  Press(Key::Right, 2);
  Press(Key::Enter);
  EXPECT_TRUE(FindText("Search for more answers in the FAQ page."));
  Press(Key::Tab);
  Press(Key::Right, 2);
  EXPECT_EQ(FocusedText(), "MyFavorite(F3)");
  // Leaving the bar with Tab also closes the page that had been opened from it.
  EXPECT_FALSE(FindText("Search for more answers in the FAQ page."));
  Press(Key::Tab);
  EXPECT_EQ(FocusedText(), "Security");
}

TEST_F(AdvancedMode, TheMonitorPanelAndTheMarkersShowTheHardware) {
  EnterSetup();
  // Gives the readings time to arrive before the panel is checked for places without a value.
  Wait(3s);
  EXPECT_THAT(ScreenText(), Not(HasSubstr("N/A")));
  OpenTab("Tuning");
  const int row = FindText("DRAM Voltage")->area.centre().y;
  // Looks for a text on the row's height that ends in a V without a space before it, as in a
  // marker. The row's own value, with a space before the unit, does not count.
  EXPECT_TRUE(std::ranges::any_of(VisibleTexts(), [row](const VisibleText& text) {
    return text.text.ends_with('V') && !text.text.ends_with(" V") && text.area.y < row &&
           row < text.area.bottom();
  })) << ScreenText();
}

TEST_F(AdvancedMode, TheLanguageChangesAtOnce) {
  firmware.variables.Set(u"PlatformLangCodes", EFI_GLOBAL_VARIABLE,
                         ByteWriter().Bytes(ElementBytes(std::string_view("en-US;de-DE"))).bytes());
  EnterSetup();
  Press(Key::Tab, 2);
  Press(Key::Right);
  Press(Key::Enter);
  Press(Key::Down);
  Press(Key::Enter);
  EXPECT_EQ(engine::GetPlatformLanguage(), "de-DE");
  EXPECT_EQ(FocusedText(), fake::ToUtf8(engine::LanguageList().at(1).name));
  EXPECT_THAT(ScreenText(), HasSubstr("FAQ durchsuchen"));
  EXPECT_THAT(ScreenText(), Not(HasSubstr("Search on FAQ")));

  // It is stored at once, so a reset keeps it whether or not the rest is saved; a save keeps it too.
  const auto stored = [this] {
    const auto* language = firmware.variables.Find(u"PlatformLang", EFI_GLOBAL_VARIABLE);
    return language ? std::string(language->data.begin(), language->data.end()) : std::string();
  };
  // Compared as C strings, so a terminating zero in the variable makes no difference. The first
  // check comes before any save.
  EXPECT_STREQ(stored().c_str(), "de-DE");
  SaveAndReset();
  EXPECT_STREQ(stored().c_str(), "de-DE");
}

TEST_F(AdvancedMode, OffAndStealthModeAreToldApart) {
  EnterSetup();
  const uint32_t led_data = *engine::FindCachedVariable(kLedDataName, kSetupGuid);
  // Stealth Mode and OFF both have mode 0 and differ just in the enabled fields, so the mode alone
  // cannot tell which of them is in force.
  const struct {
    const char* choice;
    uint8_t enabled;
    uint8_t mode;
  } kCases[] = {{"Stealth Mode", 0, 0}, {"OFF", 1, 0}, {"ON", 1, 1}};
  for (const auto& test : kCases) {
    Press(Key::F4);
    Click(test.choice);
    // The list is opened again and its focused row taken. If it opened on another row, Enter would
    // choose that one and the checks below would fail.
    Press(Key::F4);
    Press(Key::Enter);  // The list opens on the row that is in force.
    EXPECT_EQ(CachedSetup(setup_field::kLightingWhenOn), test.enabled) << test.choice;
    EXPECT_EQ(CachedSetup(setup_field::kLightingWhenOff), test.enabled) << test.choice;
    EXPECT_THAT(engine::CopyCachedVariable(led_data), testing::ElementsAre(test.mode, test.mode, 0, 0));
  }
  Press(Key::F4);
  Click("Boot");
  EXPECT_TRUE(setupapp::IsShownPage(setupapp::PageKind::kAdvancedMode));
}

TEST_F(AdvancedMode, ALightingModeOfAnotherToolIsKeptUntilOneIsChosen) {
  constexpr uint8_t kUnknownMode = 9;
  firmware.variables.Set(kLedDataName, kSetupGuid, {kUnknownMode, kUnknownMode, 0, 0});
  EnterSetup();
  const uint32_t led_data = *engine::FindCachedVariable(kLedDataName, kSetupGuid);
  Press(Key::F4);
  // Opening the list and leaving it must not write a mode, although 9 matches none of its rows.
  Press(Key::Esc);
  EXPECT_THAT(engine::CopyCachedVariable(led_data), testing::ElementsAre(kUnknownMode, kUnknownMode, 0, 0));
  Press(Key::F4);
  Press(Key::Enter);
  const auto stored = engine::CopyCachedVariable(led_data);
  EXPECT_LE(stored[0], 2);
}

TEST_F(AdvancedMode, AnOpenListClosedSidewaysChangesNothing) {
  EnterSetup();
  OpenTab("Boot");
  const std::string before = ValueOf("Fast Boot");
  for (const Key key : {Key::Left, Key::Right, Key::Esc}) {
    Open("Fast Boot");
    // Moves to another choice in the list, so that a key which wrongly took it would show in the
    // value.
    Press(Key::Up);
    Press(key);
    FinishAnimations();
    EXPECT_EQ(ValueOf("Fast Boot"), before);
  }
  Press(Key::F10);
  EXPECT_THAT(ScreenText(), HasSubstr(kNoChanges));
}

TEST(ReturnFormList, OnlyAWayAcrossOrDownIsRemembered) {
  const engine::EngineState engine_state;
  // 1 is the parent of 2 and 3; 4 and 5 are each other's.
  for (const uint16_t parent : {0, 0, 1, 1, 5, 4}) engine::AddPageRecord({.parent = parent, .controls = {}});
  setupapp::ReturnFormList list;
  EXPECT_FALSE(list.ShouldRememberReturnForm(2, 1));
  // Form 1 is the parent of 3, so the ordinary way up already leads back and there is nothing to
  // remember.
  EXPECT_FALSE(list.ShouldRememberReturnForm(1, 3));
  // The parents of 4 run in a circle, 4 to 5 to 4, so a way back through it would not come to a
  // top.
  EXPECT_FALSE(list.ShouldRememberReturnForm(4, 2));
  ASSERT_TRUE(list.ShouldRememberReturnForm(2, 3));
  list.RememberReturnForm(2, 3);
  EXPECT_EQ(list.WayBackFrom(*engine::GetPageRecord(3)), 2);
  // The same step from 1 to 3 now counts, because the remembered way to 2 would otherwise win over
  // the parent.
  EXPECT_TRUE(list.ShouldRememberReturnForm(1, 3));
  // With the way to 2 dropped, form 3 falls back to its parent, 1.
  list.Forget(2);
  EXPECT_EQ(list.WayBackFrom(*engine::GetPageRecord(3)), 1);
}

using Review = AdvancedMode;

TEST_F(Review, TheLogHoldsTheLinesOfTheLastReviewAlone) {
  EnterSetup();
  Press(Key::F10);
  EXPECT_TRUE(FindText(kNoChanges));
  Press(Key::Esc);

  Choose("Boot", "Next Boot after AC Power Loss", "Fast Boot");
  Press(Key::F10);
  EXPECT_TRUE(FindText("Next Boot after AC Power Loss [Normal Boot]->[Fast Boot]"));
  Click("Cancel");
  Choose("Fast Boot", "Disabled");  // It hides the row that was changed.
  Open("Boot Configuration");
  // Switched off and on again, the setting ends where it began and must not appear in the log.
  Choose("Bootup NumLock State", "Off");
  Choose("Bootup NumLock State", "On");
  FocusRow("POST Delay Time (s)");
  Type(u"12");  // F10 comes in place of Enter.
  SaveAndReset();

  ByteReader log(Stored(u"BiosEventLog")->data);
  // The time comes first. The seconds are left open, since they depend on how long the keys took.
  EXPECT_THAT(fake::ToUtf8(log.Ucs2String()), testing::MatchesRegex(R"(\[2024/03/15 09:30:..\])"));
  EXPECT_EQ(log.Ucs2String(), u"Fast Boot [Enabled]->[Disabled]");
  EXPECT_EQ(log.Ucs2String(), u"POST Delay Time (s) [3]->[12]");
  // Nothing may follow: neither the row that was hidden nor the setting that was put back has left
  // a line.
  EXPECT_TRUE(log.ok() && log.AtEnd());
}

TEST_F(Review, AFailedSaveStaysInSetupAndLogsNothing) {
  EnterSetup();
  Choose("Boot", "Fast Boot", "Disabled");
  firmware.variables.FailWrites(kSetupName);
  Press(Key::F10);
  Press(Key::Enter);
  // The second Enter closes the message about the failed save.
  Press(Key::Enter);
  EXPECT_FALSE(firmware.WasReset());
  EXPECT_FALSE(Stored(u"BiosEventLog"));

  firmware.variables.StopFailing();
  Press(Key::F10);
  // The change is still pending after the failure, so the next review offers it again.
  EXPECT_TRUE(FindText("Fast Boot [Enabled]->[Disabled]"));
}

TEST_F(Review, ADamagedLogShowsItsWholeLinesAndAnEmptySaveKeepsIt) {
  // One whole line, then a character without its terminator and half of another. The whole line
  // must be shown, and the bytes must not be tidied up.
  const ByteVector log = ByteWriter().Ucs2String(u"A [1]->[2]").U16(u'x').U8(1).bytes();
  firmware.variables.Set(u"BiosEventLog", kBoardMakerGuid, log);
  EnterSetup();
  Click("Last Modified");
  EXPECT_TRUE(FindText("A [1]->[2]"));
  Press(Key::Enter);
  SaveAndReset();
  EXPECT_EQ(Stored(u"BiosEventLog")->data, log);
}

TEST_F(Review, AChangeUndoneAfterItWasReviewedLeavesTheLogAsItWas) {
  const ByteVector log = ByteWriter().Ucs2String(u"[2024/03/14 08:00:00]").Ucs2String(u"A [1]->[2]").bytes();
  firmware.variables.Set(u"BiosEventLog", kBoardMakerGuid, log);
  EnterSetup();
  Choose("Boot", "Fast Boot", "Disabled");
  Press(Key::F10);
  EXPECT_TRUE(FindText("Fast Boot [Enabled]->[Disabled]"));
  // The change has been reviewed but not saved; a log written at the review instead of at the save
  // would be wrong here.
  Click("Cancel");
  Choose("Fast Boot", "Enabled");
  Press(Key::F10);
  EXPECT_TRUE(FindText(kNoChanges));
  Press(Key::Enter);
  ASSERT_TRUE(firmware.WasReset());
  EXPECT_EQ(Stored(u"BiosEventLog")->data, log);
}

TEST_F(Review, AHexadecimalNumberIsShownAsItIsEdited) {
  EnterSetup();
  OpenTab("Advanced");
  Open("Onboard Devices Configuration");
  // The address row belongs to the enabled port, so this comes before it is filled in.
  Choose("Serial Port", "Enabled");
  FinishAnimations();
  Fill("I/O Address", u"2F8");
  Press(Key::F10);
  EXPECT_TRUE(FindText("I/O Address [3f8]->[2f8]"));
}

using Favorites = AdvancedMode;

TEST_F(Favorites, TheDefaultsAreThereUntilAllAreDeleted) {
  EnterSetup();
  OpenTab("My Favorites");
  Choose("Fast Boot", "Disabled");
  EXPECT_EQ(CachedSetup(setup_field::kFastBoot), 0);

  Press(Key::F3);
  Click("Delete All");
  // Deletes, recovers and deletes again, so the stored result has to follow the last step.
  Click("Recover Default");
  EXPECT_TRUE(FindText("Overclock Tuner"));
  Click("Delete All");
  Press(Key::Esc);
  EXPECT_THAT(ScreenText(), HasSubstr("There are no favorites yet."));
  SaveAndReset();
  EXPECT_FALSE(Stored(u"MyFav"));
  // The flag tells a list that was emptied on purpose from one that was not stored yet, for which
  // the defaults are shown.
  EXPECT_THAT(Stored(u"CheckFavDelAll")->data, testing::ElementsAre(1));
}

TEST_F(Favorites, TheirKeyDoesNothingOverTheReview) {
  EnterSetup();
  Press(Key::F10);
  Press(Key::F3);
  FinishAnimations();
  EXPECT_FALSE(FindText("Setup Tree Map"));
  Press(Key::Enter);  // The review's Ok still has the focus.
  EXPECT_TRUE(firmware.WasReset());
}

TEST_F(Favorites, AreAddedOnceRemovedAndVisitedByKeys) {
  // Starts with an emptied list, so the defaults do not mix with the rows added here.
  firmware.variables.Set(u"CheckFavDelAll", kBoardMakerGuid, {1}, uefi::kPersistent);
  EnterSetup();
  Press(Key::F3);
  Click("Advanced");
  Press(Key::Right);
  for (int row = 0; row < 3; ++row) {
    Press(Key::Down);
    // The second Enter on the same row must not add it again.
    Press(Key::Enter, 2);
  }
  // Once in the tree and once in the list beside it.
  EXPECT_EQ(TimesShown("Virtualization Technology"), 2u);
  // The flag is cleared as soon as a favorite is added, before anything is saved.
  EXPECT_THAT(Stored(u"CheckFavDelAll")->data, testing::ElementsAre(0));

  Press(Key::Tab);
  Press(Key::End);
  Press(Key::Delete);
  EXPECT_EQ(TimesShown("Virtualization Technology"), 1u);
  EXPECT_EQ(FocusedText(), "Active Processor Cores");
  Press(Key::F4);
  EXPECT_TRUE(FindText("Advanced\\CPU Configuration"));
  EXPECT_EQ(FocusedText(), "Active Processor Cores");
  SaveAndReset();
  // Three were added and one deleted; each takes 6 bytes, so 12 are left.
  EXPECT_EQ(Stored(u"MyFav")->data.size(), 2 * 6u);
}

TEST_F(Favorites, AUserMayPickTheSettingsThatAreGreyedForHim) {
  // As the password at POST leaves it.
  firmware.variables.Set(u"SystemAccess", kSystemAccessGuid, {1}, uefi::kVolatile);
  post::SetAccessLevel(engine::AccessLevel::kUser);
  firmware.variables.Set(u"CheckFavDelAll", kBoardMakerGuid, {1}, uefi::kPersistent);
  EnterSetup();
  Press(Key::F3);
  Click("Advanced");
  const auto branch = FindText("CPU Configuration");
  Click("expand all");
  const auto greyed = FindText("Active Processor Cores");
  ASSERT_TRUE(branch && greyed);
  // The row is greyed in the tree, yet the Enter below still adds it: choosing a favorite does not
  // change the setting.
  EXPECT_NE(greyed->colour, branch->colour);

  Click("Active Processor Cores");
  Press(Key::Enter);
  EXPECT_EQ(TimesShown("Active Processor Cores"), 2u);
}

TEST_F(Favorites, EntriesOfOtherFirmwareAreKeptAndASubFormLeadsBack) {
  ByteWriter stored;
  // 150 entries of three 16-bit numbers, 900 bytes, and then one stray byte that makes no entry.
  for (uint16_t id = 0; id < 150; ++id) stored.U16(id).U16(id).U16(999);
  firmware.variables.Set(u"MyFav", kBoardMakerGuid, stored.U8(7).bytes());
  EnterSetup();
  Press(Key::F3);
  Click("Advanced");
  Press(Key::Enter);
  Press(Key::Esc);

  OpenTab("My Favorites");
  Open("CPU Configuration");
  Open("CPU Power Management");
  EXPECT_EQ(FocusedText(), "My Favorites\\CPU Configuration\\CPU Power Management");
  Press(Key::Escape, 2);
  EXPECT_EQ(FocusedText(), "CPU Configuration");
  // This row is on the Advanced tab, so its absence shows that Esc led back to the favorites.
  EXPECT_FALSE(FindText("USB Configuration"));
  SaveAndReset();
  // The 150 entries and the one added here, 906 bytes; the stray byte is not carried along.
  EXPECT_EQ(Stored(u"MyFav")->data.size(), 151 * 6u);
}

}  // namespace
