#include "post/manager/text_boot_menus.h"

#include "engine/core/driver_instance.h"
#include "engine/upcalls.h"
#include "post/boot/option_list.h"
#include "post/manager/boot_flow.h"
#include "post/manager/boot_popup.h"
#include "post/manager/post_pass.h"
#include "tests/host/post/manager/post_fixture.h"
#include "tests/support/text_screen_test.h"

namespace post {
namespace {

// The popup's entries belong to the POST pass, which the driver makes when it starts.
class BbsMenu : public TextScreenTest {
 protected:
  PostPass pass;
};

class TextBootMenu : public PostTest {
 protected:
  // Opens the menu as the boot flow that asks for it does, after the options were scanned.
  void OpenMenu() {
    SetBootFlow(2);
    Start([] {
      ScanLoadOptions();
      engine::StopPostHotKeyTimer();
      post::SetPostState(POST_STATE::kHandshake);
      InitBootDevicePopup();
      ShowTextBootMenu();
    });
    Wait(200ms);
  }
};

TEST_F(BbsMenu, ScrollsOnTheEighthDownAndKeepsTheEntriesNumbers) {
  const std::u16string long_name(30, u'x');
  pass.boot_popup_items = {long_name, std::nullopt};
  for (int entry = 2; entry <= 12; ++entry)
    pass.boot_popup_items.push_back(u"Entry " + uefi::ToDecimal(entry));

  Open(RunBootDevicePopup);
  Press(Key::Down, 7);
  EXPECT_TRUE(TextAt(20, 10).starts_with(long_name.substr(0, 25) + u"... "));
  EXPECT_TRUE(Shows(u"▼") && !Shows(u"▲"));
  Press(Key::Down);
  EXPECT_TRUE(TextAt(20, 10).starts_with(u"Entry 2 "));
  EXPECT_TRUE(Shows(u"▼") && Shows(u"▲"));
  Press(Key::Down, 5);
  EXPECT_FALSE(Shows(u"▼"));
  Press(Key::Enter);
  EXPECT_EQ(pass.boot_popup_choice, 12);
  EXPECT_TRUE(pass.boot_popup_items[0] == long_name);

  Open(RunBootDevicePopup);
  Press(Key::Down);
  Press(Key::Esc);
  EXPECT_EQ(pass.boot_popup_choice, 0);

  // A short list: a frame that just holds it, no marks, and nothing above the first entry.
  pass.boot_popup_items = {u"A", u"B", u"C", u"D", u"E"};
  Open(RunBootDevicePopup);
  EXPECT_TRUE(TextAt(17, 15).starts_with(u"└"));
  EXPECT_FALSE(Shows(u"▼") || Shows(u"▲"));
  EXPECT_EQ(AttributeAt(20, 10), 0x0F);
  Press(Key::Up);
  Press(Key::Enter);
  EXPECT_EQ(pass.boot_popup_choice, 0);

  pass.boot_popup_items.clear();
  EXPECT_TRUE(Run(RunBootDevicePopup));
}

// A console input whose queue never runs dry: every read gives Enter.
TEST_F(BbsMenu, AKeyboardThatNeverRunsDryStillEndsIt) {
  pass.boot_popup_items = {u"A", u"B"};
  firmware.keyboard.Queue(u'x');
  firmware.keyboard.stuck = Key::Enter;
  pass.boot_popup_choice = 1;
  EXPECT_TRUE(Run(RunBootDevicePopup));
  EXPECT_EQ(pass.boot_popup_choice, 0);
}

TEST_F(TextBootMenu, OffersTheEnabledEntriesAndSetup) {
  AddOption(1);
  AddOption(2);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  const auto choose = [this](int downs) {
    OpenMenu();
    Press(Key::Down, downs);
    Press(Key::Enter);
    EXPECT_TRUE(RunUntilFinished());
    EXPECT_EQ(ReadStoredBootFlow(), 0u);
  };
  choose(1);
  EXPECT_EQ(PostPass::Current().boot_popup_choice, 1);
  EXPECT_FALSE(engine::State().EnterSetupRequested);
  choose(2);
  EXPECT_EQ(PostPass::Current().boot_popup_choice, 0);
  EXPECT_TRUE(engine::State().EnterSetupRequested);
}

// Keys struck before the menu is shown were meant for something else.
TEST_F(BbsMenu, KeysStruckBeforeItOpensChooseNothing) {
  // A name of 28 characters is shown whole.
  const std::u16string name(28, u'n');
  pass.boot_popup_items = {u"First", name};
  firmware.keyboard.Queue(Key::Down);
  firmware.keyboard.Queue(Key::Enter);
  Open(RunBootDevicePopup);
  EXPECT_TRUE(Running());
  EXPECT_TRUE(Shows(name + u" ")) << ConsoleText();
  Press(Key::Down);
  Press(Key::Enter);
  EXPECT_TRUE(RunUntilFinished());
  EXPECT_EQ(pass.boot_popup_choice, 1);
}

TEST_F(TextBootMenu, EscChoosesNoEntryAndStillClearsTheBootFlow) {
  AddOption(1);
  AddOption(2);
  ASSERT_EQ(StartDriver(), EFI_SUCCESS);
  PostPass::Current().boot_popup_choice = 7;
  OpenMenu();
  Press(Key::Down);
  Press(Key::Esc);
  EXPECT_TRUE(RunUntilFinished());
  EXPECT_EQ(ReadStoredBootFlow(), 0u);
  EXPECT_EQ(PostPass::Current().boot_popup_choice, 0);
  EXPECT_FALSE(engine::State().EnterSetupRequested);
}

}  // namespace
}  // namespace post
