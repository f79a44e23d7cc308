/*
 * Runs a two-field entry form while the test types into it, then compares the drawn box, the
 * returned status and the caller's buffers. The form runs inside Open, so its status arrives in a
 * member once a key ends it. Text reaches the caller's buffers on a successful Enter, while Esc
 * leaves them as they were.
 */
#include "engine/textscreen/entry_form.h"

#include "engine/core/driver_instance.h"
#include "engine/textscreen/post_boxes.h"
#include "tests/support/text_screen_test.h"
#include "uefi/event.h"

namespace engine {
namespace {

enum : EFI_STRING_ID { kTitle = 2, kPort, kSecret };

class EntryFormTest : public TextScreenTest {
 protected:
  EFI_STATUS RunForm(FORM_FIELD_FILTER filter = nullptr) {
    return RunSelectionPopup(strings, kTitle, fields, 2, filter);
  }
  void OpenForm(FORM_FIELD_FILTER filter = nullptr) {
    Open([=, this] { status = RunForm(filter); });
  }

  EFI_HII_HANDLE strings =
      firmware.hii.AddStrings({{kTitle, u"Log in"}, {kPort, u"Port"}, {kSecret, u"Secret"}});
  // Each buffer holds one character more than its field's maximum length, for the terminating
  // zero.
  char16_t port[5] = u"";
  char16_t secret[9] = u"";
  FORM_FIELD fields[2] = {{kPort, 4, FORM_FIELD::kDigits, false, port},
                          {kSecret, 8, FORM_FIELD::kAny, true, secret}};
  // A value that none of the tests expects, so a form that has not returned cannot pass for a
  // finished one.
  EFI_STATUS status = EFI_NOT_READY;
};

TEST_F(EntryFormTest, FiltersMasksAndReturnsTheTexts) {
  OpenForm();
  // The digits field drops a, ! and é. Enter moves on to the secret, which drops é even under
  // kAny, and the backspace removes x, leaving "pw".
  Type(u"a1!é2\rpwéx\b");
  const std::u16string picture[] = {
      u"┌────────────────────────┐", u"│         Log in         │", u"│────────────────────────│",
      u"│      Port [12  ]       │", u"│    Secret [**      ]   │", u"└────────────────────────┘",
  };
  for (size_t row = 0; row < std::size(picture); ++row)
    EXPECT_EQ(TextAt(37, 11 + row), picture[row]) << ConsoleText();
  EXPECT_TRUE(firmware.text.Mode->CursorVisible);
  // The secret's row is the fifth of the box, 11 + 4 = 15. Its text begins 13 columns in, so after
  // two characters the cursor stands at 37 + 13 + 2 = 52.
  EXPECT_EQ(firmware.text.Mode->CursorColumn, 52);
  EXPECT_EQ(firmware.text.Mode->CursorRow, 15);

  Press(Key::Enter);
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_EQ(std::u16string(port), u"12");
  EXPECT_EQ(std::u16string(secret), u"pw");
  // The transcript is searched as well as the screen, since a secret drawn briefly and then masked
  // would be gone from the final picture.
  EXPECT_EQ(firmware.text.transcript.find(u"pw"), std::u16string::npos);
  EXPECT_TRUE(IsBlank());
  EXPECT_FALSE(firmware.text.Mode->CursorVisible);
}

TEST_F(EntryFormTest, EscapeLeavesTheBuffersAndThePriorityAsTheyWere) {
  port[0] = u'8';
  Open([this] {
    const uefi::RaisedTpl callback(TPL_CALLBACK);
    status = RunForm();
    EXPECT_EQ(uefi::CurrentTpl(), TPL_CALLBACK);
  });
  // The field starts with the caller's "8" and has room for 4 characters, so 3 and 4 are dropped.
  Type(u"01234");
  EXPECT_TRUE(Shows(u"[8012]"));
  Press(Key::Esc);
  EXPECT_EQ(status, EFI_ABORTED);
  EXPECT_EQ(std::u16string(port), u"8");
}

BOOLEAN EFIAPI NoRepeatsInSecondField(uint16_t field, char16_t character, char16_t* text) {
  return field == 1 && std::u16string_view(text).find(character) == std::u16string_view::npos;
}

TEST_F(EntryFormTest, TheCallersFilterDecidesOnCharactersButNotOnEnter) {
  fields[0].filter = fields[1].filter = FORM_FIELD::kCallerFilter;
  OpenForm(NoRepeatsInSecondField);
  Press(Key::End);
  Type(u"aab");
  Press(Key::Home);
  // Home returns to the first field, where the filter refuses 1. Enter moves on without asking the
  // filter; b is refused as a repeat, c is added and the second Enter ends the form.
  Type(u"1\rbc\r");
  EXPECT_EQ(status, EFI_SUCCESS);
  EXPECT_EQ(std::u16string(port), u"");
  EXPECT_EQ(std::u16string(secret), u"abc");
}

TEST_F(EntryFormTest, ATimedBoxThatClosesBeneathTheFormLeavesItWhole) {
  post::SetPostState(POST_STATE::kGraphicalSession);
  // The box's one second runs out during the two-second wait, while the form covers it.
  ShowTextBox(u"Note", u"Beneath the form", 1);
  OpenForm();
  Type(u"12");
  Wait(2s);
  EXPECT_TRUE(Shows(u"Port [12  ]") && !Shows(u"Beneath")) << ConsoleText();
  Press(Key::Esc);
  EXPECT_EQ(status, EFI_ABORTED);
  EXPECT_TRUE(IsBlank()) << ConsoleText();
}

TEST_F(EntryFormTest, AFormThatCannotBeSetUpFails) {
  EXPECT_EQ(RunSelectionPopup(nullptr, kTitle, fields, 2, nullptr), EFI_UNSUPPORTED);
  EXPECT_EQ(RunSelectionPopup(strings, 99, fields, 2, nullptr), EFI_UNSUPPORTED);
  EXPECT_EQ(RunSelectionPopup(strings, kTitle, fields, 0, nullptr), EFI_INVALID_PARAMETER);
  // The buffer is large enough for 99 characters and the zero, so the refusal concerns the field's
  // length and not its storage.
  char16_t wide[100] = u"";
  fields[1] = {kSecret, 99, FORM_FIELD::kAny, false, wide};
  EXPECT_EQ(RunForm(), EFI_UNSUPPORTED);
  // The length is still 99, so the missing buffer is reported ahead of the excessive length.
  fields[1].text = nullptr;
  EXPECT_EQ(RunForm(), EFI_INVALID_PARAMETER);
}

}  // namespace
}  // namespace engine
