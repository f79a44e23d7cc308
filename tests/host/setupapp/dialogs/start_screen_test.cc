// The start screen, its two boot pages and the boot menu popup.
#include "setupapp/dialogs/start_screen.h"

#include <gmock/gmock.h>

#include "engine/variables/save.h"
#include "setupapp/dialogs/boot_menu.h"
#include "setupapp/dialogs/boot_pages.h"
#include "setupapp/nodes/pages.h"
#include "tests/support/boot_fixture.h"
#include "tests/support/setup_fixture.h"
#include "uefi/text.h"

namespace setupapp {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Numbers = std::vector<uint16_t>;

constexpr EFI_GUID kLayoutGuid = "4DB88A62-6721-47A0-9082-280B00323594"_guid;

// Variables are written before EnterSetup, so that setup finds them when it starts, and the start
// screen is entered after that. Orders are checked in the stored variable rather than on the
// screen, which shows that they were really written.
class StartScreen : public SetupTest {
 protected:
  void Store(std::u16string_view name, const EFI_GUID& guid, const Numbers& numbers) {
    ByteWriter bytes;
    for (const uint16_t number : numbers) bytes.U16(number);
    firmware.variables.Set(name, guid, bytes.Take());
  }
  Numbers Stored(std::u16string_view name) {
    const ByteVector& bytes = firmware.variables.Find(name)->data;
    Numbers numbers;
    // Numbers are stored low byte first, so the bytes 0x12 0x00 give 0x12. The loop takes two
    // bytes at a time and needs an even length.
    for (size_t i = 0; i < bytes.size(); i += 2) numbers.push_back(bytes[i] | bytes[i + 1] << 8);
    return numbers;
  }

  // Options 0x10 to 0x12, of which the second is disabled, and no others.
  void EnterWithThreeOptions() {
    InstallBoard();
    // The loop runs over a copy, because Remove changes the list it would otherwise be walking.
    for (const auto& variable : std::vector(firmware.variables.all())) {
      if (variable.name.starts_with(u"Boot0")) firmware.variables.Remove(variable.name);
    }
    uint16_t number = 0x10;
    for (const char16_t* name : {u"Alpha", u"Bravo", u"Charlie"}) {
      const uint32_t attributes = number == 0x11 ? 0 : post::LOAD_OPTION_ACTIVE;
      // The options become Boot0010 to Boot0012. The number is raised only here, after the
      // attributes have been chosen from it, which is why 0x11, "Bravo", is the inactive one.
      firmware.variables.Set(u"Boot" + uefi::ToHex(number++, 4), EFI_GLOBAL_VARIABLE,
                             LoadOptionBytes(name, FilePath(name).bytes(), attributes));
    }
    Store(u"BootOrder", EFI_GLOBAL_VARIABLE, {0x10, 0x11, 0x12});
    EnterSetup();
    InSetup(EnterStartScreen);
  }
};

TEST_F(StartScreen, ADamagedLayoutStillShowsEachTileOnce) {
  Store(u"FPLayoutOrder", kLayoutGuid, {9, 9, 2, 5});
  EnterSetup();
  InSetup(EnterStartScreen);
  EXPECT_EQ(FocusedText(), "Boot Menu");
  SaveTileLayout();
  // 9 and 5 keep their places. The second 9 is a duplicate and 2 is no tile, so those two places
  // and the missing fifth are filled with the absent tiles in rising order: 6, 7 and 8.
  EXPECT_THAT(Stored(u"FPLayoutOrder"), ElementsAre(9, 6, 7, 5, 8));
}

TEST_F(StartScreen, DraggedTilesKeepTheirOrderAndContinueBootLeavesWithoutAReset) {
  EnterSetup();
  InSetup(EnterStartScreen);
  const ui::Point first = FindText("Setup")->area.centre();
  // 170 pixels carry the first tile past one neighbour, which turns 5, 6 into 6, 5.
  Drag(first, first + ui::Point{170, 0}, 4);
  FinishAnimations();
  SaveTileLayout();
  EXPECT_THAT(Stored(u"FPLayoutOrder"), ElementsAre(6, 5, 7, 8, 9));

  // The focus has stayed on the dragged tile, now second in the row, so three steps reach the last
  // one and four steps back reach the first.
  Press(Key::Right, 3);
  FinishAnimations();
  EXPECT_EQ(FocusedText(), "Boot Menu");
  Press(Key::Left, 4);
  EXPECT_EQ(FocusedText(), "Continue Boot");
  Press(Key::Enter);
  EXPECT_TRUE(RunUntilFinished());
  EXPECT_FALSE(firmware.machine.reset);
}

TEST_F(StartScreen, ANewBootOrderIsWrittenAtOnceAndSurvivesTheNextSave) {
  EnterWithThreeOptions();
  Click("Boot Order");
  const ui::Point charlie = FindText("Charlie")->area.centre();
  Drag(charlie, charlie + ui::Point{0, -60}, 4);
  FinishAnimations();
  // Drag and key together reverse the list: 0x10, 0x11, 0x12 ends as 0x12, 0x11, 0x10.
  Press(Key(u'-'));
  EXPECT_EQ(FocusedText(), "Alpha");

  firmware.variables.FailWrites(u"BootOrder");
  // Esc asks whether to keep the order and Enter agrees. When the write fails, the page stays open
  // with the new order, so the same two keys can try again.
  Press(Key::Esc);
  Press(Key::Enter);
  EXPECT_THAT(ScreenText(), HasSubstr("could not all be saved"));
  Press(Key::Enter);
  firmware.variables.StopFailing();
  Press(Key::Esc);
  Press(Key::Enter);
  EXPECT_THAT(Stored(u"BootOrder"), ElementsAre(0x12, 0x11, 0x10));
  EXPECT_TRUE(FindText("Start"));

  // Saving everything must not bring back the order that was read when setup started.
  InSetup([] { engine::SaveAllVariables(); });
  EXPECT_THAT(Stored(u"BootOrder"), ElementsAre(0x12, 0x11, 0x10));
}

TEST_F(StartScreen, ANewOrderKeepsWhatAnotherDriverChangedWhileThePageWasOpen) {
  EnterWithThreeOptions();
  Click("Boot Order");
  firmware.variables.Set(u"Boot0013", EFI_GLOBAL_VARIABLE,
                         LoadOptionBytes(u"Delta", FilePath(u"Delta").bytes(), post::LOAD_OPTION_ACTIVE));
  firmware.variables.Remove(u"Boot0011");
  Store(u"BootOrder", EFI_GLOBAL_VARIABLE, {0x13, 0x10, 0x12});

  const ui::Point charlie = FindText("Charlie")->area.centre();
  Drag(charlie, charlie + ui::Point{0, -120}, 4);
  FinishAnimations();
  Press(Key::Esc);
  Press(Key::Enter);
  // The page knew 0x10 to 0x12 and moved 0x12 to the front. Just that change is carried over to
  // the order found now: 0x12 goes before 0x10, the new 0x13 keeps its first place, and the
  // removed 0x11 does not return.
  EXPECT_THAT(Stored(u"BootOrder"), ElementsAre(0x13, 0x12, 0x10));
}

TEST_F(StartScreen, ThePopupLeavesOutADisabledEntryAndReturnsFromAFailedBoot) {
  EnterWithThreeOptions();
  InSetup(ShowBootMenu);
  EXPECT_FALSE(FindText("Bravo"));
  // With "Bravo" left out, one step leads from "Alpha" to "Charlie".
  Press(Key::Down);
  Press(Key::Enter);
  FinishAnimations();
  // The test has to stop here when nothing was attempted, since back() on an empty list is
  // undefined.
  ASSERT_FALSE(firmware.images.attempts.empty());
  EXPECT_EQ(firmware.images.attempts.back(), FilePath(u"Charlie"));
  EXPECT_EQ(ShownPage(), CurrentPage());
}

TEST_F(StartScreen, WithoutBootEntriesThePopupSaysSoAndLeadsBack) {
  InstallBoard();
  for (const auto& variable : std::vector(firmware.variables.all())) {
    // The order is removed along with the entries, so the popup has neither a list nor a leftover
    // number to go by.
    if (variable.name.starts_with(u"Boot0") || variable.name == u"BootOrder")
      firmware.variables.Remove(variable.name);
  }
  EnterSetup();
  InSetup(EnterStartScreen);
  InSetup(ShowBootMenu);
  EXPECT_THAT(ScreenText(), HasSubstr("Boot Menu\nThe system cannot find any bootable devices."));
  Press(Key::Enter);
  EXPECT_THAT(ScreenText(), Not(HasSubstr("bootable devices")));
  EXPECT_EQ(ShownPage(), CurrentPage());
}

TEST_F(StartScreen, TheBootMenuPageBootsTheEntryThatWasClicked) {
  EnterWithThreeOptions();
  InSetup(ShowBootMenuPage);
  Click("Charlie");
  FinishAnimations();
  ASSERT_FALSE(firmware.images.attempts.empty());
  EXPECT_EQ(firmware.images.attempts.back(), FilePath(u"Charlie"));
}

}  // namespace
}  // namespace setupapp
