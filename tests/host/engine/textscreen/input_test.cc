/*
 * Checks how raw keys, timer ticks and mouse clicks become actions, and how questions and hot
 * objects consume them. Some tests read an action source directly; others run a whole question
 * while the keyboard vanishes or repeats without end. An object that takes an action removes it
 * from the source, so that nothing else acts on it again.
 */
#include "engine/core/hooks.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/hot_objects.h"
#include "engine/textscreen/query_box.h"
#include "tests/support/text_screen_test.h"
#include "uefi/handles.h"
#include "uefi/platform/key_code_input.h"

namespace engine {
namespace {

using TextInput = TextScreenTest;

TEST_F(TextInput, KeysMapByCharacterScanCodeAndShiftState) {
  const std::pair<Key, KeyAction> cases[] = {
      {Key::Tab, KeyAction::kTab},
      {Key(Key::Tab).Shift(), KeyAction::kShiftTab},
      {Key(Key::Enter).Shift(), KeyAction::kNone},
      {Key(Key::Left).Control(), KeyAction::kNone},
      {Key::Left, KeyAction::kLeft},
      {u'k', KeyAction::kScrollHelpUp},
      {u'K', KeyAction::kLetter},
      {Key(u'7').Alt(), KeyAction::kDigit},
      {u'é', KeyAction::kNone},
  };
  for (const auto& entry : cases) {
    // The pointer difference prints the index of the failing case.
    EXPECT_EQ(HookMapKey({entry.first.data.Key, entry.first.data.KeyState}), entry.second) << &entry - cases;
  }
}

TEST_F(TextInput, TicksComeFirstAndQueuedKeysAreDropped) {
  Run([&] {
    ACTION_INPUT input;
    EXPECT_FALSE(input.GetAction());
    // The 270 ms pass before the next read, which reports them as one timer action with a count of
    // 3. The keys queued meanwhile have to wait for the following action.
    gBS->Stall(270'000);
    firmware.keyboard.Queue(u'a');
    firmware.keyboard.Queue(u'b');
    ASSERT_TRUE(input.GetAction() && input.timer());
    EXPECT_EQ(input.timer()->count, 3u);
    ASSERT_TRUE(input.NextAction() && input.key());
    EXPECT_EQ(input.key()->Key.UnicodeChar, u'a');
    // Reading a has also emptied the queue, so b is gone and cannot act on a later screen.
    EXPECT_EQ(firmware.keyboard.waiting(), 0u);
  });
}

TEST_F(TextInput, AQuestionWaitsOutAKeyboardThatIsAway) {
  uint8_t answer = 0xFF;
  Open([&] { answer = AskQuery(kSaveExitQuery, BoxKind::kYesNo); });
  firmware.keyboard.Unplug();
  Wait(1s);
  firmware.keyboard.Plug();
  // The console services are installed again after the keyboard returns, while the question is
  // still open; it must then accept keys from it.
  board::InstallConsoleServices();
  Press(Key::Right);
  Press(Key::Enter);
  EXPECT_TRUE(RunUntilFinished());
  EXPECT_EQ(answer, 1);
}

TEST_F(TextInput, AKeyboardThatNeverRunsDryStillGivesAnAnswer) {
  firmware.keyboard.Unplug();
  firmware.keyboard.Plug();
  board::InstallConsoleServices();
  firmware.keyboard.Queue(u'x');
  // From here on the keyboard keeps delivering Enter, so a loop that drains it until it is empty
  // would not end. The answer 0 is the first button.
  firmware.keyboard.stuck = Key::Enter;
  uint8_t answer = 0xFF;
  EXPECT_TRUE(Run([&] { answer = AskQuery(kSaveExitQuery, BoxKind::kYesNo); }));
  EXPECT_EQ(answer, 0);
}

TEST_F(TextInput, HotKeysAndClicksTakeTheirOwnActionOnly) {
  AddPageRecord({});
  AddPageRecord({.flags = kPageModal});
  size_t page = 0;
  HOT_KEY hot_key({SCAN_F4, 0, 0});
  // The area covers columns 10 to 12 and rows 5 to 6. A click gives the row first, so {6, 12} hits
  // the last cell and {6, 13} is one column too far.
  HOT_CLICK hot_click({10, 5, 3, 2}, page);
  int calls = 0;
  hot_key.SetCallback([&](const ObjectEvent&) { ++calls; });
  hot_click.SetCallback([&](const ObjectEvent&) { ++calls; });

  ACTION_INPUT input;
  const auto takes = [&](ENGINE_OBJECT& object, const ACTION_INPUT::Action& action) {
    input.SetAction(action);
    // Success alone is not enough: the key or click must also be gone from the input.
    return object.HandleAction(input) == EFI_SUCCESS && !input.key() && !input.mouse();
  };
  EXPECT_TRUE(takes(hot_key, KEY_RECORD{{SCAN_F4}}));
  EXPECT_FALSE(takes(hot_key, KEY_RECORD{{SCAN_F4}, {EFI_LEFT_ALT_PRESSED}}));
  EXPECT_TRUE(takes(hot_click, MouseInput{6, 12}));
  EXPECT_FALSE(takes(hot_click, MouseInput{6, 13}));
  // The hot click follows this variable, so the change turns the cell that worked before into one
  // that is refused on the modal page.
  page = 1;
  EXPECT_FALSE(takes(hot_click, MouseInput{6, 12}));
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace engine
