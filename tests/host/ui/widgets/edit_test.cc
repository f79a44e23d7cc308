/*
 * Drives the toolkit's number, string, password, free text, date and time editors through the
 * widget fixture, with typed characters, keys and clicks. A test builds a widget on a value and
 * its range, sends input, and then compares what is on the screen, what the widget reported and
 * what it stores. Calls that would leave the toolkit for the application end in wrappers that
 * record them in the application object, where tests read them back. Order matters throughout,
 * since input goes to the focused widget and free text is stored only when the focus leaves.
 */
#include <functional>

#include "engine/browser/calendar.h"
#include "engine/upcalls.h"
#include "tests/host/ui/widgets/widget_fixture.h"
#include "ui/widgets/date_time_editor.h"
#include "ui/widgets/text_input.h"
#include "ui/widgets/value_edit.h"

// The linker sends the toolkit's calls into the application here.
extern "C" {
// The part after __wrap_ is the mangled C++ name, parameter types included. Renaming the function,
// its namespace or a parameter type changes that symbol, and this wrapper must then be renamed to
// match.
void __wrap__ZN2ui20ShowOnScreenKeyboardENS_12KeyboardModeE(ui::KeyboardMode mode) {
  ui::application.keyboard = mode;
}
void __wrap__ZN2ui20HideOnScreenKeyboardEv() { ui::application.keyboard.reset(); }
// Keeps the item itself and not just a count, so that a test can tell which box complained.
void __wrap__ZN2ui19ShowInvalidRangeBoxEPNS_8UserDataE(ui::UserData* item) {
  ui::application.invalid_range_boxes.push_back(item);
}
void __wrap__ZN2ui16ShowLineLimitBoxEv() { ++ui::application.line_limit_boxes; }
}

namespace ui {
namespace {

class EditBox : public WidgetTest {
 protected:
  // CommitOnChange() makes a step report its new value at once. Tests that need steps to stay
  // unreported build their box with Show() instead.
  CValueEditWidget& Edit(VALUE_KIND kind, WidgetValue value, ValueModel model) {
    return Show<CValueEditWidget>({Frame(10, 10, 400, 30), CommitOnChange()}, kind, value, model);
  }
  // The range holds its bounds unsigned, so a negative bound goes in as its two's complement: -100
  // becomes 2^64 - 100. The value's signed kind is what makes it read as negative again.
  static NumberRange Signed(int64_t minimum, int64_t maximum, uint64_t step) {
    return {static_cast<uint64_t>(minimum), static_cast<uint64_t>(maximum), step};
  }
};

TEST_F(EditBox, RoundsDownToTheStepAndRefusesWhatIsOutOfRange) {
  auto& box = Edit(VALUE_KIND_U8, 15, NumberRange{5, 100, 10, DisplayBase::kDecimal});
  // The x is refused, leaving 37. Steps count from the minimum and not from zero: (37 - 5) / 10
  // gives 3 whole steps, and 5 + 3 * 10 is 35.
  Type(u"3x7\r");
  EXPECT_THAT(Activations(), ElementsAre(35));
  EXPECT_TRUE(FindText("35"));

  // 3 is below the minimum of 5. It is not raised to 5: the entry is dropped, the box names itself
  // in the warning and the last good value comes back.
  Type(u"3\r");
  EXPECT_THAT(Activations(), IsEmpty());
  EXPECT_THAT(application.invalid_range_boxes, ElementsAre(box.GetUserData()));
  EXPECT_TRUE(FindText("35"));
}

TEST_F(EditBox, TakesEntriesAndStepsInARangeWithALongNegativeBound) {
  Edit(VALUE_KIND_S8, 0, Signed(-100, 50, 50));
  // Enter commits 50, and + at the upper bound reports 50 again. The four minus signs give 0, -50,
  // -100 and once more -100, because a step that cannot move is still reported.
  Type(u"50\r+----");
  EXPECT_THAT(Activations(), ElementsAre(50, 50, 0, -50, -100, -100));
  EXPECT_TRUE(FindText("-100"));
}

TEST_F(EditBox, NothingWrapsAroundAtTheEndsOfSixtyFourBits) {
  auto& box = Edit(VALUE_KIND_U64, UINT64_MAX - 5, NumberRange{0, UINT64_MAX, 10, DisplayBase::kDecimal});
  // Adding 10 to UINT64_MAX - 5 would wrap to 4, so the step must leave the value alone.
  Type(u"+");
  EXPECT_EQ(box.GetValue().number(), UINT64_MAX - 5);
  // Has the same twenty digits as UINT64_MAX, so counting digits cannot catch it; the number
  // itself has to be found too large.
  Type(u"99999999999999999999\r");

  Bind(box, VALUE_KIND_S64, 1, Signed(INT64_MIN, INT64_MAX, 1));
  // Fits in 64 unsigned bits but is above INT64_MAX, so a plain cast would turn it negative and
  // let it into the range.
  Type(u"9999999999999999999\r");
  EXPECT_EQ(application.invalid_range_boxes.size(), 2u);
  EXPECT_EQ(box.GetValue().number(), 1u);
}

TEST_F(EditBox, AClickElsewhereCommitsAndPutsTheKeyboardAway) {
  auto& box = Edit(VALUE_KIND_U16, 0x12, NumberRange{0, 0xfff, 1, DisplayBase::kHexadecimal});
  Click(box.GetView());
  EXPECT_EQ(application.keyboard, KeyboardMode::kHexadecimal);
  // The g is no hexadecimal digit, and the c would be a fourth digit where 0xfff has room for
  // three.
  Type(u"ag7bc");
  EXPECT_TRUE(FindText("A7B"));
  Click(Point{600, 600});
  EXPECT_THAT(Activations(), ElementsAre(0xa7b));
  EXPECT_FALSE(application.keyboard);
}

TEST_F(EditBox, AStringMustBeLongEnoughAndItsDriverLearnsOfAStepKey) {
  auto& box = Edit(VALUE_KIND_STRING, u"Auto", StringRange{3, 8});
  // Two characters are fewer than the minimum of three, so Enter reports nothing and the old text
  // returns.
  Type(u"ab\r");
  EXPECT_THAT(Activations(), IsEmpty());
  EXPECT_TRUE(FindText("Auto"));
  Type(u"a bc\b\r");
  EXPECT_EQ(heard.back().detail, WidgetValue(u"a b"));

  std::vector<uint64_t> flags;
  // The flags are read inside the callback, while the key is being handled: 1 for +, 2 for - and 0
  // for Enter.
  box.SetEventCallback([&](UserData*, Notification&) { flags.push_back(engine::GetEditKeyFlags()); });
  Type(u"+-\r");
  EXPECT_THAT(flags, ElementsAre(1, 2, 0));
}

// A text longer than its one-line box shows its end while it is edited, and its start, cut, when it is not.
TEST_F(EditBox, ALongStringKeepsToOneLineInsideItsBox) {
  const std::u16string uri = u"http://boot.example.com/images/netboot/installers/x86_64/efi/bootx64.efi";
  const Rect frame = {10, 10, 300, 30};
  auto& box = Show<CValueEditWidget>({Frame(frame.x, frame.y, frame.width, frame.height)}, VALUE_KIND_STRING,
                                     uri, StringRange{0, 100});
  // Looks at the first text on the screen, which is still this box's after a second box has been
  // added below it.
  const auto shown = [&] {
    const VisibleText text = VisibleTexts().at(0);
    EXPECT_TRUE(frame.Contains(text.area)) << text.text << " drawn over its box's edge";
    return text.text;
  };
  EXPECT_THAT(shown(),
              testing::AllOf(testing::EndsWith("bootx64.efi"), testing::Not(testing::HasSubstr("http"))));
  // The typed text is added behind the address. The boxes from Edit() above start afresh with the
  // first character instead.
  Type(u"?v=2");
  EXPECT_THAT(shown(), testing::EndsWith("bootx64.efi?v=2"));

  // Showing another box takes the focus away from the first, which then goes back to the start of
  // its text.
  Show<CValueEditWidget>({Frame(10, 50, 300, 30)}, VALUE_KIND_STRING, u"", StringRange{0, 100});
  EXPECT_THAT(shown(),
              testing::AllOf(testing::StartsWith("http://boot.example.com"), testing::EndsWith("\u2026")));
  // Cutting affects the drawing alone; the typed text is still whole.
  EXPECT_EQ(box.GetTypedText(), uri + u"?v=2");
}

TEST_F(EditBox, APasswordIsMaskedAndItsOwnerVetsEachCharacter) {
  auto& box = Edit(VALUE_KIND_PASSWORD, u"", StringRange{0, 20});
  box.SetCommitsPassword(true);
  std::u16string committed;
  // The callback hears of single characters as well as of the commit. Writing kRefusedCharacter
  // into the notification's detail keeps that character out.
  box.SetEventCallback([&](UserData*, Notification& notification) {
    if (notification.code == WIDGET_NOTIFY_ACTIVATE) committed = notification.detail.text();
    if (notification.detail.number() == u'x') notification.detail = CValueEditWidget::kRefusedCharacter;
  });
  // The x is refused, + and - go in as text, and the z is erased again, which leaves a+- behind
  // three stars.
  Type(u"ax+-z\b");
  EXPECT_TRUE(FindText("***"));
  Press(Key::Enter);
  EXPECT_EQ(committed, u"a+-");
}

TEST_F(EditBox, FreeTextIsEditedAtTheCaretAndStoredOnLeaving) {
  auto& box = Show<CTextInputWidget>({Frame(0, 0, 400, 500)}, VALUE_KIND_STRING, u"ac", StringRange{0, 99});
  // The caret starts in front of the text. Right and the typing give "ab", a new line and "abc"
  // with the caret before the c; Up returns to the end of "ab", where the b is replaced by 1.
  Press(Key::Right);
  Type(u"b\rab");
  Press(Key::Up);
  Type(u"\b1");
  // A click below the last line puts the caret at the end of the text.
  Click(Point{300, 450});
  // Seven of the eight line ends are taken, which makes nine lines. The eighth is refused and
  // raises the one warning.
  Type(std::u16string(8, u'\r'));
  EXPECT_EQ(application.line_limit_boxes, 1);
  GetFocusChain().KillFocus(box.GetView());
  EXPECT_EQ(box.GetValue().text(), u"a1\nabc" + std::u16string(7, u'\n'));
}

TEST_F(EditBox, FreeTextMasksAPasswordAndKeepsANumberInRange) {
  auto& box = Show<CTextInputWidget>({Frame(0, 0, 400, 90)}, VALUE_KIND_PASSWORD, u"abc", StringRange{0, 4});
  // Only one of the two characters fits, as the limit is four.
  Type(u"de");
  EXPECT_TRUE(FindText("****"));

  Bind(box, VALUE_KIND_U8, 20, NumberRange{0, 255, 1});
  // A 9 in front of 20 would read 920, above 255, so the stored number must stay 20.
  Type(u"9");
  Focus(&box.GetView());
  EXPECT_EQ(box.GetValue().number(), 20u);
}

TEST_F(EditBox, FreeTextIsCutToItsModelAndAnEmptiedBoxKeepsItsValue) {
  auto& box =
      Show<CTextInputWidget>({Frame(0, 0, 400, 90)}, VALUE_KIND_STRING, u"abcdefghijkl", StringRange{0, 8});
  EXPECT_TRUE(FindText("abcdefghijkl")) << ScreenText();
  // The text is twelve letters long where the model allows eight. It is shown whole until the
  // first key, which cuts it to "abcdefgh"; the x typed next then finds no room.
  Press(Key::Right);
  EXPECT_FALSE(FindText("abcdefghi")) << ScreenText();
  Type(u"x");
  GetFocusChain().KillFocus(box.GetView());
  EXPECT_EQ(box.GetValue().text(), u"abcdefgh");

  Focus(&box.GetView());
  Press(Key::Right, 8);
  // One press more than there are characters, so the last one meets an empty text. Leaving the box
  // empty does not store the emptiness, although the minimum length is 0.
  Press(Key::Backspace, 9);
  GetFocusChain().KillFocus(box.GetView());
  EXPECT_EQ(box.GetValue().text(), u"abcdefgh");

  Bind(box, VALUE_KIND_U8, 0x1F, NumberRange{0, 255, 1, DisplayBase::kHexadecimal});
  Focus(&box.GetView());
  Press(Key::Right, 2);
  // 1FA is 506, above 255, and is refused. Once the F is erased, the same key gives 1A.
  Type(u"A");
  EXPECT_FALSE(FindText("1FA")) << ScreenText();
  Press(Key::Backspace);
  Type(u"A");
  GetFocusChain().KillFocus(box.GetView());
  EXPECT_EQ(box.GetValue().number(), 0x1Au);
}

TEST_F(EditBox, FreeTextGreyedOutUnderTheFocusTakesNoKeys) {
  auto& box = Show<CTextInputWidget>({Frame(0, 0, 400, 90)}, VALUE_KIND_STRING, u"ab", StringRange{0, 8});
  // The box already has the focus here, so keys still reach it and must be ignored by the box
  // itself.
  box.SetState(WidgetState::kDisabled);
  Press(Key::Right, 2);
  Type(u"\bx");
  GetFocusChain().KillFocus(box.GetView());
  EXPECT_EQ(box.GetValue().text(), u"ab");
}

TEST_F(EditBox, NumbersKeepToTheirDigitsAndStepsStopShortOfTheBounds) {
  auto& box = Show<CValueEditWidget>({Frame(10, 10, 400, 30)}, VALUE_KIND_U8, 5,
                                     NumberRange{0, 255, 10, DisplayBase::kDecimal});
  // 5 - 10 would fall below 0. The value stays at 5 and is not pulled to the bound; the two steps
  // up then give 15 and 25.
  Type(u"-");
  EXPECT_TRUE(FindText("5"));
  Type(u"++");
  EXPECT_TRUE(FindText("25"));
  Bind(box, VALUE_KIND_S64, INT64_MIN + 3, Signed(INT64_MIN, INT64_MAX, 10));
  // Ten below INT64_MIN + 3 would overflow, and below, 3 - 10 would wrap to a huge unsigned
  // number. Both values must stay put.
  Type(u"-");
  EXPECT_TRUE(FindText("-9223372036854775805"));
  Bind(box, VALUE_KIND_U64, 3, NumberRange{0, UINT64_MAX, 10, DisplayBase::kHexadecimal});
  Type(u"-");
  EXPECT_TRUE(FindText("3"));
  // This box lacks CommitOnChange(), so its steps show on the screen but are not reported.
  EXPECT_THAT(Activations(), IsEmpty());

  Bind(box, VALUE_KIND_U8, 20, NumberRange{0, 255, 1, DisplayBase::kDecimal});
  // The two erasures clear 20. As 255 has three digits, the 4 is refused and Enter commits 123.
  Type(u"\b\b1234\r");
  EXPECT_THAT(Activations(), ElementsAre(123));
}

TEST_F(EditBox, AnEmptiedBoxThatIsLeftShowsItsValueAgain) {
  auto& box = Edit(VALUE_KIND_U8, 42, NumberRange{0, 255, 1, DisplayBase::kDecimal});
  Type(u"\b\b");
  GetFocusChain().KillFocus(box.GetView());
  Settle();
  EXPECT_TRUE(FindText("42"));
  EXPECT_EQ(box.GetValue().number(), 42u);
}

TEST_F(EditBox, ABoxThatIsDisabledWhileFocusedNeitherEditsNorCommits) {
  auto& box = Edit(VALUE_KIND_U8, 42, NumberRange{0, 255, 1, DisplayBase::kDecimal});
  box.SetState(WidgetState::kDisabled);
  Settle();
  Type(u"7\b\r+-");
  EXPECT_THAT(heard, IsEmpty());
  EXPECT_TRUE(FindText("42"));
  EXPECT_EQ(box.GetValue().number(), 42u);
}

class DateEditor : public WidgetTest {
 protected:
  static EFI_TIME Date(uint16_t year, uint8_t month, uint8_t day) {
    EFI_TIME date = {};
    date.Year = year;
    date.Month = month;
    date.Day = day;
    return date;
  }
};

TEST_F(DateEditor, StepsRoundAndNeverSetsADayThatDoesNotExist) {
  struct Case {
    EFI_TIME from;
    int field;
    Key key;
    const char* result;
  };
  // The field counts the presses of Right: 0 is the month, 1 the day, 2 the year. A field wraps
  // without carrying, so January steps down to December of the same year. A changed month or year
  // cuts the day to fit, as 31 January becomes 28 February. Years wrap between 1990 and 2100, but
  // 2150, already outside, simply goes on to 2151.
  const Case cases[] = {
      {Date(2023, 2, 28), 1, Key::Up, "02/01/2023"},  {Date(2000, 2, 28), 1, Key::Up, "02/29/2000"},
      {Date(2100, 2, 1), 1, Key::Down, "02/28/2100"}, {Date(2023, 1, 31), 0, Key::Up, "02/28/2023"},
      {Date(2023, 1, 5), 0, Key::Down, "12/05/2023"}, {Date(2024, 2, 29), 2, Key::Up, "02/28/2025"},
      {Date(2100, 7, 4), 2, Key::Up, "07/04/1990"},   {Date(1990, 4, 1), 2, Key::Down, "04/01/2100"},
      {Date(2150, 7, 4), 2, Key::Up, "07/04/2151"},   {Date(2023, 4, 1), 1, Key::Down, "04/30/2023"},
  };
  auto& editor = Show<CDateWidget>({Frame(10, 10, 200, 30)}, VALUE_KIND_DATE, {});
  for (const Case& c : cases) {
    editor.SetValue(c.from);
    Press(Key::Enter);
    Press(Key::Right, c.field);
    Press(c.key);
    Press(Key::Enter);
    EXPECT_TRUE(FindText(c.result)) << ScreenText();
  }
  // Days count from Sunday as 0, so these are a Tuesday and a Monday.
  EXPECT_EQ(engine::DayOfWeek(Date(2000, 2, 29)), 2);
  EXPECT_EQ(engine::DayOfWeek(Date(1900, 1, 1)), 1);
}

// The fields are those of the closed editor, in its order; digits fill them, and + and - step them.
TEST_F(DateEditor, TheFieldsGoInTheOrderShownAndTakeDigitsAndSigns) {
  const struct {
    EFI_TIME from;
    std::u16string_view typed;  // Right and Left are ">" and "<"
    // A full field passes on to the next, and Left from the month goes round to the year. In
    // "99>>>-" the month is held to 12 and the day comes next; three times Right returns to the
    // day, which steps from 4 to 3.
    const char* result;
  } cases[] = {
      {Date(2023, 5, 4), u"12252030", "12/25/2030"}, {Date(2023, 5, 4), u"+>-", "06/03/2023"},
      {Date(2023, 5, 4), u"3>", "03/04/2023"},       {Date(2023, 4, 4), u">31", "04/30/2023"},
      {Date(2023, 5, 4), u"<2030", "05/04/2030"},    {Date(2023, 5, 4), u"99>>>-", "12/03/2023"},
      {Date(2023, 5, 4), u"<<19", "05/19/2023"},
  };
  auto& editor = Show<CDateWidget>({Frame(10, 10, 200, 30)}, VALUE_KIND_DATE, {});
  for (const auto& test : cases) {
    editor.SetValue(test.from);
    Press(Key::Enter);
    for (const char16_t typed : test.typed) {
      if (typed == u'>' || typed == u'<') {
        Press(typed == u'>' ? Key::Right : Key::Left);
      } else {
        Type(std::u16string(1, typed));
      }
    }
    Press(Key::Enter);
    EXPECT_TRUE(FindText(test.result)) << test.result << " from " << ScreenText();
  }
}

TEST_F(DateEditor, ThePointerStepsSetsAndCancels) {
  auto& editor = Show<CTimeWidget>({Frame(10, 10, 200, 30)}, VALUE_KIND_TIME, EFI_TIME{});
  const int closed_height = editor.GetView().GetHeight();
  Press(Key::Enter);
  Click(Point{38, 68});  // The arrow under the hour.
  Click("Set");
  // The value is reported before the closing. This has to be an ASSERT, because the lines below
  // index into the list.
  ASSERT_THAT(HeardCodes(), ElementsAre(WIDGET_NOTIFY_TIMER, WIDGET_NOTIFY_ACTIVATE, WIDGET_NOTIFY_TIMER));
  EXPECT_EQ(heard[0].detail.number(), EDITOR_OPENED);
  EXPECT_EQ(heard[1].detail.time().Hour, 23);
  EXPECT_EQ(heard[2].detail.number(), EDITOR_CLOSED);

  Press(Key::Enter);
  Click("Cancel");
  // Cancel answers with an empty detail, which tells a driver that nothing was set.
  EXPECT_FALSE(heard.at(4).detail);
  Press(Key::Enter);
  // Up changes the hour in the open editor only. The click outside drops that change, so 23 is
  // still shown.
  Press(Key::Up);
  Click(Point{600, 600});
  EXPECT_TRUE(FindText("23:00:00"));
  EXPECT_EQ(editor.GetView().GetHeight(), closed_height);
}

TEST_F(DateEditor, MayBeRemovedByItsOwnAnswer) {
  const std::function<void()> answers[] = {[this] { Press(Key::Enter); }, [this] { Click("Set"); },
                                           [this] { Click("Cancel"); }};
  for (const auto& answer : answers) {
    auto& editor = Show<CTimeWidget>({Frame(10, 10, 200, 30)}, VALUE_KIND_TIME, EFI_TIME{});
    // The callback takes the editor out of its parent while the editor is still handling the
    // input. Cancel must report an activation as well, or its editor would stay. Nothing after
    // answer() may use the editor reference.
    editor.SetEventCallback([&](UserData*, Notification& notification) {
      if (notification.code == WIDGET_NOTIFY_ACTIVATE) content.RemoveChild(editor.GetView());
    });
    Press(Key::Enter);
    answer();
    Settle();
    EXPECT_EQ(content.GetFirstChild(), nullptr) << &answer - answers;
  }
}

}  // namespace
}  // namespace ui
