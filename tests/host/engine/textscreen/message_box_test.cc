/*
 * Opens message boxes, questions, progress boxes and timed boxes on a text screen and checks their
 * pictures, answers and what they leave behind. A box that waits for keys runs inside Open, and
 * the test presses keys until it returns; progress and timed boxes return to their caller at once.
 * The POST state decides what happens to the screen: the box stays at POST, the screen is cleared
 * first while booting, and the old content comes back in a graphical session. Answers arrive in
 * fixture members, which outlive the call that opened the box.
 */
#include "engine/textscreen/drawing.h"
#include "engine/textscreen/message_area.h"
#include "engine/textscreen/post_boxes.h"
#include "engine/textscreen/query_box.h"
#include "tests/support/text_screen_test.h"
#include "uefi/event.h"

namespace engine {
namespace {

// Differs from the button indexes, so a box that writes no answer can be told from one that chose
// the first button.
constexpr uint8_t kNoAnswer = 0xFF;

class TextBoxes : public TextScreenTest {
 protected:
  void OpenRequest(MessageBoxRequest request) {
    answer = kNoAnswer;
    // The request is copied, but the strings and arrays it points to are not. They must stay alive
    // until the box has ended.
    Open([=, this] { EXPECT_EQ(RunTextMessageBox(request, &answer, &key), EFI_SUCCESS); });
  }

  uint8_t AnswerTo(std::initializer_list<Key> keys) {
    for (const Key pressed : keys) Press(pressed);
    // Waits for the box to return, as the answer is valid only then.
    EXPECT_TRUE(RunUntilFinished());
    return answer;
  }

  uint8_t answer = kNoAnswer;
  POST_HOT_KEY key = {};
};

TEST_F(TextBoxes, AYesNoBoxIsCentredAndAnswers) {
  // The lambda is reused to open the same box three times, each time with a fresh selection on
  // Yes.
  const auto ask = [this] { ShowTextMessageBox(u"Test", u"Proceed with this?", BoxKind::kYesNo, &answer); };
  Open(ask);
  const std::u16string picture[] = {
      u"┌─────── Test ───────┐", u"│                    │", u"│ Proceed with this? │",
      u"│                    │", u"├────────────────────┤", u"│    Yes    No       │",
      u"└────────────────────┘",
  };
  for (size_t row = 0; row < std::size(picture); ++row)
    EXPECT_EQ(TextAt(39, 12 + row), picture[row]) << ConsoleText();
  EXPECT_EQ(AttributeAt(39, 12), 0x1F);
  // This is the Y of the highlighted button: 5 columns into the box and on its sixth row.
  EXPECT_EQ(AttributeAt(44, 17), 0x0F);
  // The box ends at column 60 and row 18, so this cell lies outside it.
  EXPECT_EQ(AttributeAt(62, 19), 0x00) << "the shadow";
  // The letter is ignored and Left stops at the first button instead of wrapping.
  EXPECT_EQ(AnswerTo({u'x', Key::Left, Key::Enter}), 0);
  EXPECT_TRUE(Shows(u"Proceed")) << "at POST the box stays on the screen";

  Open(ask);
  // Right stops at the last button; if it wrapped, the second press would return to Yes and answer
  // 0.
  EXPECT_EQ(AnswerTo({Key::Right, Key::Right, Key::Enter}), 1);
  Open(ask);
  EXPECT_EQ(AnswerTo({Key::Esc}), 1);
}

TEST_F(TextBoxes, AQueryWorksInANotifyFunctionAndRestoresTheGraphicalSessionsScreen) {
  post::SetPostState(POST_STATE::kGraphicalSession);
  Open([this] {
    // Questions may be asked from an event's notify function, so keys have to arrive even at the
    // raised priority.
    const uefi::RaisedTpl callback(TPL_CALLBACK);
    answer = AskQuery(kInvalidPasswordQuery, BoxKind::kOk);
  });
  EXPECT_TRUE(Shows(u" ERROR ") && Shows(u"Invalid Password") && Shows(u"Ok"));
  EXPECT_EQ(AnswerTo({Key::Esc}), 1) << "even with one button";
  EXPECT_TRUE(IsBlank());
}

TEST_F(TextBoxes, WhileBootingEachBoxAppearsOnAClearedScreen) {
  post::SetPostState(POST_STATE::kBooting);
  // The second round draws an identical box in the same place after the screen has changed, so
  // drawing that skipped cells it believed unchanged would leave gaps.
  for (int round = 0; round < 2; ++round) {
    WritePostMessage(u"Old", MessageMode::kLine);
    OpenRequest({.title = u"Again", .message = u"The same box in the same place", .kind = 1});
    EXPECT_TRUE(Shows(u"The same box") && !Shows(u"Old"));
    AnswerTo({Key::Enter});
  }
}

TEST_F(TextBoxes, CallerButtonsShareTheWidthOfAWrappedMessage) {
  const EFI_STRING_ID buttons[] = {STR_BUTTON_YES, STR_SAVE_EXIT, STR_BUTTON_NO, STR_BUTTON_CANCEL};
  const std::u16string message = u"A message that is too long for a single line of the box";
  OpenRequest({.title = u"T",
               .message = message.c_str(),
               .scheme = 4,
               .kind = 0x14,
               .buttons = buttons,
               .button_count = 4});
  EXPECT_EQ(TextAt(27, 13), u"│A message that is too long for a single    │") << ConsoleText();
  // Four buttons share 43 inner columns, which gives each 10, so the longer label is cut to "Save
  // & Exi".
  EXPECT_EQ(TextAt(27, 17), u"│   Yes    Save & Exi     No       Cancel   │");
  // Scheme 4 shows up as the background half of the attribute.
  EXPECT_EQ(AttributeAt(27, 13), 0x4F);
  // Three presses reach button 3, the fourth changes nothing and Left goes back to 2.
  EXPECT_EQ(AnswerTo({Key::Right, Key::Right, Key::Right, Key::Right, Key::Left, Key::Enter}), 2);

  // A count of 0 is accepted as long as the array is given, and the box still produces an answer.
  OpenRequest({.title = u"T", .message = u"No buttons after all", .kind = 4, .buttons = buttons});
  EXPECT_EQ(AnswerTo({Key::Right, Key::Esc}), 1);
}

TEST_F(TextBoxes, WithoutButtonsAnyKeyEndsTheBoxUnlessItHasHotKeys) {
  OpenRequest({.title = u"T", .message = u"M", .legend = u"Press a key"});
  EXPECT_TRUE(Shows(u"─ Press a key ─"));
  // The box ends on the key but leaves the answer untouched, as there was no button to choose.
  EXPECT_EQ(AnswerTo({u'x'}), kNoAnswer);

  const POST_HOT_KEY hot_keys[] = {{SCAN_F1, 0, 0},
                                   {0, u'y', EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED}};
  OpenRequest({.title = u"T", .message = u"M", .hot_keys = hot_keys, .hot_key_count = 2});
  // Once hot keys are given, other keys no longer end the box, and a plain y lacks the Control
  // that the second one asks for.
  Press(u'y');
  EXPECT_TRUE(Running());
  EXPECT_EQ(AnswerTo({Key(u'y').Control()}), kNoAnswer);
  // The hot key that ended the box is reported through the key argument, not as an answer.
  EXPECT_EQ(key.character, u'y');
}

TEST_F(TextBoxes, AShortQuestionStillShowsItsButtonsInsideItsFrame) {
  const struct {
    const char16_t* message;
    uint8_t kind;
    const char16_t* buttons;  // the row above the bottom line, trimmed to the frame
  } cases[] = {
      {u"", 1, u"│  Ok │"},
      {u"Go?", 3, u"│ Yes No   │"},
      {u"Erase?", 2, u"│ Ok  Cancel │"},
  };
  for (const auto& box : cases) {
    OpenRequest({.title = u"", .message = box.message, .kind = box.kind});
    // Starts at 1 because the row above the bottom line is read afterwards, and stops at the
    // screen's height if no corner is found.
    size_t bottom = 1;
    while (bottom < firmware.text.rows() && firmware.text.Row(bottom).find(u'└') == std::u16string::npos)
      ++bottom;
    const std::u16string row = firmware.text.Row(bottom - 1);
    // If the row has no frame, find returns npos and substr would throw; the cap at the row's size
    // yields an empty string and a plain failure instead.
    EXPECT_EQ(row.substr(std::min(row.find(u'│'), row.size())), box.buttons) << ConsoleText();
    AnswerTo({Key::Esc});
  }
}

TEST_F(TextBoxes, ALockKeyAloneIsNoKeyPress) {
  // A keyboard that exposes toggle states reports a lock key as a keystroke with neither scan code
  // nor character.
  const EFI_KEY_DATA num_lock = {
      {SCAN_NULL, 0},
      {EFI_SHIFT_STATE_VALID, EFI_TOGGLE_STATE_VALID | EFI_KEY_STATE_EXPOSED | EFI_NUM_LOCK_ACTIVE}};
  OpenRequest({.title = u"T", .message = u"Press a key"});
  Press(Key(num_lock));
  EXPECT_TRUE(Running());
  AnswerTo({u'x'});
}

TEST_F(TextBoxes, ABoxWithTooMuchTextKeepsItsButtonsOnTheScreen) {
  // Far more text than the screen can hold, in both title and message. The title is shortened with
  // dots and the message must not push the buttons off.
  const std::u16string text(5000, u'w');
  OpenRequest({.title = text.c_str(), .message = text.c_str(), .kind = 2});
  EXPECT_TRUE(Shows(u"w... ┐") && Shows(u"Cancel")) << ConsoleText();
  EXPECT_EQ(AnswerTo({Key::Enter}), 0);
}

TEST_F(TextBoxes, BadRequestsAreRefused) {
  // Six entries, so the counts of 5 and 6 below stay within the array and the refusal comes from
  // the limit of four buttons.
  const EFI_STRING_ID buttons[6] = {};
  const auto status = [](MessageBoxRequest request) { return RunTextMessageBox(request, nullptr, nullptr); };
  EXPECT_EQ(status({.message = u"M"}), EFI_INVALID_PARAMETER);
  EXPECT_EQ(status({.title = u"T", .message = u"M", .hot_key_count = 1}), EFI_INVALID_PARAMETER);
  // The alignment in the high four bits changes nothing.
  for (const uint8_t kind : {0x04, 0x14, 0x24}) {
    // The caller's buttons are requested but no array is given. The unary plus prints the kind as
    // a number rather than as a character.
    EXPECT_EQ(status({.title = u"T", .message = u"M", .kind = kind}), EFI_INVALID_PARAMETER) << +kind;
    for (const uint16_t count : {5, 6}) {
      EXPECT_EQ(
          status({.title = u"T", .message = u"M", .kind = kind, .buttons = buttons, .button_count = count}),
          EFI_UNSUPPORTED)
          << +kind;
    }
  }
  firmware.keyboard.Unplug();
  EXPECT_EQ(status({.title = u"T", .message = u"M"}), EFI_NOT_READY);
}

TEST_F(TextBoxes, AProgressBoxShowsItsShareAndReportsAKey) {
  Run([this] {
    // Carries the open box from one call to the next. An update while it is null is refused.
    void* box = nullptr;
    const auto act = [&](uint8_t action, const char16_t* message, size_t percent) {
      return ShowTextProgressBox(action, u"Flash", message, u"Wait", percent, &box, &key);
    };
    EXPECT_EQ(act(POST_MANAGER_PROTOCOL::kProgressUpdate, nullptr, 0), EFI_UNSUPPORTED);
    // The 18 letters and a space on either side fix the inner width at 20, which later, shorter
    // messages keep.
    act(POST_MANAGER_PROTOCOL::kProgressOpen, u"Eighteen letters..", 0);
    firmware.keyboard.Queue(Key::F5);
    // An update does not wait for a key but picks up the one already queued.
    EXPECT_EQ(act(POST_MANAGER_PROTOCOL::kProgressUpdate, u"Writing", 37), EFI_SUCCESS);
    EXPECT_EQ(key.scan_code, SCAN_F5);
    EXPECT_EQ(TextAt(39, 14), u"│      Writing       │");
    EXPECT_EQ(TextAt(39, 16), u"├────────37%─────────┤");
    // 37% of 20 columns is 7.4, which is rounded up to 8 blocks.
    EXPECT_EQ(TextAt(39, 17), u"│████████            │");
    EXPECT_EQ(TextAt(39, 18), u"└────────Wait────────┘");

    // A share above 100 is drawn as 100, so the bar cannot run past the frame.
    act(POST_MANAGER_PROTOCOL::kProgressUpdate, nullptr, 250);
    EXPECT_TRUE(Shows(u"100%") && Shows(u"│" + std::u16string(20, kFullBlock) + u"│"));
    act(POST_MANAGER_PROTOCOL::kProgressClose, nullptr, 0);
    // Closing a box that is already closed succeeds.
    EXPECT_EQ(act(POST_MANAGER_PROTOCOL::kProgressClose, nullptr, 0), EFI_SUCCESS);
  });
}

TEST_F(TextBoxes, EachTimedBoxClosesWithItsOwnTimer) {
  post::SetPostState(POST_STATE::kGraphicalSession);
  EFI_EVENT event = nullptr;
  ShowTextBox(u"First", u"A wide box that lies beneath", 1);
  // The lower box runs out first, after 1 second against 3. Its closing must not disturb the upper
  // one, and the upper one must not bring it back when it closes.
  ShowTextBox(u"Second", u"On top", 3, &event);
  EXPECT_NE(event, nullptr);
  Wait(2s);
  EXPECT_TRUE(Shows(u"On top") && !Shows(u"A wide"));
  Wait(2s);
  EXPECT_TRUE(IsBlank());

  // A time of 0 sets no limit, so the box is still there after the wait.
  ShowTextBox(u"Third", u"Stays", 0);
  Wait(5s);
  EXPECT_TRUE(Shows(u"Stays"));
}

TEST_F(TextBoxes, ATimedBoxThatClosesBeneathAQuestionStaysClosed) {
  post::SetPostState(POST_STATE::kGraphicalSession);
  ShowTextBox(u"Note", u"Beneath", 1);
  Open([this] { ShowTextMessageBox(u"Ask", u"On top of it", BoxKind::kYesNo, &answer); });
  // The note's time runs out while the question is open. What the question restores at its end
  // must therefore no longer contain the note.
  Wait(2s);
  EXPECT_TRUE(Shows(u"On top of it") && !Shows(u"Beneath")) << ConsoleText();
  EXPECT_EQ(AnswerTo({Key::Enter}), 0);
  EXPECT_TRUE(IsBlank()) << ConsoleText();
}

}  // namespace
}  // namespace engine
