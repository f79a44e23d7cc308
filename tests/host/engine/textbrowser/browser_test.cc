/*
 * Runs the whole text browser against fake firmware and works it as a user would, by keys and
 * mouse clicks, then reads the console, the variables or a form driver's store. Open starts the
 * browser in a task of its own, on the board's setup pages or on a form that the test builds.
 * Press, Type and ClickKeyHelp then feed it input between checks. A test fills `stored`, and adds
 * any second form, before it calls Open.
 */
#include <gmock/gmock.h>

#include "board/forms/fields.h"
#include "engine/browser/date_time.h"
#include "engine/browser/passwords.h"
#include "engine/core/driver_instance.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/textbrowser/application.h"
#include "engine/textbrowser/browser_control.h"
#include "engine/textscreen/screen.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "post/boot/option_list.h"
#include "post/platform/setup_members.h"
#include "tests/host/post/manager/post_fixture.h"
#include "tests/support/form_driver.h"
#include "uefi/platform/board_forms.h"

namespace engine {
namespace {

using board::Number;
using board::ValueOf;
using testing::ContainsRegex;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

constexpr EFI_GUID kTestForms = "11111111-2222-3333-4444-555555555555"_guid;
// The board's Exit page is expected to send this number for its Save Changes line; the handler in
// Open just counts it.
constexpr uint16_t kSaveChangesCommand = 3;
constexpr int kSaveLine = 7;

class TextBrowser : public PostTest {
 protected:
  // A test may end with the browser still open. Exit() asks it to stop, the key press gives its
  // loop an event to wake on, and the run has to finish here because the task uses members that
  // are destroyed next.
  ~TextBrowser() override {
    if (!Running()) return;
    Browser().Exit();
    Press(Key::Esc);
    RunUntilFinished();
  }

  // On the sample board's first tab, or on `form` of another driver.
  void Open(const board::Body& form = {}) {
    // A failed ASSERT leaves this helper only; the test that called it goes on.
    ASSERT_EQ(StartDriver(), EFI_SUCCESS);
    if (form) {
      // The form is complete before the driver is made from it, and the driver starts with the
      // bytes that `stored` holds at this moment.
      forms.Form(1, u"Card", form);
      card.emplace(firmware, forms, stored);
    }
    // Captures `this` alone, because the browser runs on after Open has returned and a temporary
    // `form` is gone. Languages, load options and setup variables are prepared first, since the
    // pages are built from them.
    Start([this] {
      InitLanguageList();
      post::ScanLoadOptions();
      StopPostHotKeyTimer();
      PrepareSetupVariables();
      post::FixupSetupControls();
      SetScreenSize(kMaxScreenColumns, kMaxScreenRows);
      APPLICATION browser({{{.scan_code = SCAN_F4}, [this](APPLICATION&) { ++hot_keys_run; }}},
                          {{kSaveChangesCommand, [this](APPLICATION&) { ++commands_run; }}});
      // Without a card the browser stays on the board's first tab.
      if (card) browser.OpenPage(FindPageOfForm(kTestForms, 1)->index);
      browser.Run();
    });
    Wait(200ms);
  }

  // The browser is a local of the task started in Open, so the reference is good only while that
  // task runs.
  static APPLICATION& Browser() { return *APPLICATION::Current(); }
  // Needs a page with a selected control. SelectedPrompt checks for that first and gives an empty
  // text otherwise.
  static const CONTROL_RECORD& Selected() {
    return Browser().page().page_area().selected_control()->record();
  }

  static std::u16string SelectedPrompt() {
    if (!Browser().page().page_area().selected_control()) return u"";
    return GetHiiString(Selected().hii_handle, Selected().prompt).value_or(u"");
  }

  void OpenTab(uint16_t form) {
    // Ten presses are the limit, so a tab that is not there ends in a failed check and not in an
    // endless loop.
    for (int i = 0; i < 10 && GetPageRecord(Browser().current_page())->form_id != form; ++i)
      Press(Key::Right);
    ASSERT_EQ(GetPageRecord(Browser().current_page())->form_id, form);
  }

  void Select(std::u16string_view prompt) {
    // Down wraps from the last line to the first, so the search may start anywhere. It reaches at
    // most 40 selectable lines further.
    for (int i = 0; i < 40 && SelectedPrompt() != prompt; ++i) Press(Key::Down);
    ASSERT_TRUE(SelectedPrompt() == prompt) << ConsoleText();
  }

  void Activate(std::u16string_view prompt) {
    Select(prompt);
    Press(Key::Enter);
  }

  void Enter(std::u16string_view text) {
    Type(text);
    Press(Key::Enter);
  }

  void ClickKeyHelp(int line) {
    Browser().input().SetAction(MouseInput{.row = 16 + line, .column = 70, .event = MouseEvent::kLeftClick});
    Wait(200ms);
  }

  // Order matters: `store` is made from `forms`, and `card` comes after `forms` and `stored`,
  // which it is built on, so it is also destroyed before them.
  board::FormBuilder forms{{.guid = kTestForms, .title = u"Card"}};
  const board::Store store = forms.BufferStore(kTestForms, "Card", 64);
  ByteVector stored = ByteVector(64);
  std::optional<fake::FormDriver> card;
  int hot_keys_run = 0;
  int commands_run = 0;
};

TEST_F(TextBrowser, WalksTheBoardsPagesAndSavesByTheKeyHelp) {
  AddOption(1);
  AddOption(2);
  Open();
  // Left of the first tab is the last one, Exit. Esc on a top page does not leave it.
  Press(Key::Left);
  EXPECT_EQ(GetPageRecord(Browser().current_page())->form_id, board_form::kExit);
  Press(Key::Esc);
  EXPECT_EQ(GetPageRecord(Browser().current_page())->form_id, board_form::kExit);
  OpenTab(board_form::kMain);
  EXPECT_THAT(ConsoleText(), ContainsRegex("System Date +\\[Friday 03/15/2024\\]"));

  OpenTab(board_form::kBoot);
  Activate(u"Boot Configuration");
  // Inside a submenu Right must not change the tab. Esc returns to the parent page with the line
  // that led here selected again.
  Press(Key::Right);
  EXPECT_THAT(ConsoleText(), Not(HasSubstr("Main")));
  Press(Key::Esc);
  EXPECT_TRUE(SelectedPrompt() == u"Boot Configuration");

  Activate(u"Fast Boot");
  // Picks the value 0, checked in the saved variable below, and with it the line that depends on
  // Fast Boot disappears.
  Press(Key::Up);
  Press(Key::Enter);
  EXPECT_THAT(ConsoleText(), Not(HasSubstr("Next Boot after AC")));
  Select(u"Boot Option #1");
  // Swaps the first option with the next one. BootOrder holds 16-bit numbers, low byte first, so
  // the order 2, 1 is saved as 2, 0, 1, 0.
  Type(u"-");
  EXPECT_THAT(ConsoleText(), ContainsRegex("Boot Option #1 +\\[Boot0002\\]"));

  // Only writes of Setup fail. The browser must report it and stay open with the changes, so that
  // the same save can succeed once writing works again.
  firmware.variables.FailWrites(u"Setup");
  ClickKeyHelp(kSaveLine);
  Press(Key::Enter);
  EXPECT_THAT(ConsoleText(), HasSubstr("could not all be saved"));
  Press(Key::Enter);
  ASSERT_TRUE(Running());

  firmware.variables.StopFailing();
  ClickKeyHelp(kSaveLine);
  Press(Key::Enter);
  EXPECT_TRUE(RunUntilFinished());
  EXPECT_EQ(firmware.variables.Find(u"Setup")->data[setup_field::kFastBoot], 0);
  EXPECT_THAT(firmware.variables.Find(u"BootOrder")->data, ElementsAre(2, 0, 1, 0));
}

TEST_F(TextBrowser, StoresACheckBoxAStringAndAnOrderedList) {
  Open([&] {
    forms.CheckBox({.prompt = u"Box", .storage = store.At(0)});
    // Two to three characters of two bytes each, so the string takes bytes 4 to 9, behind the box
    // at 0 and the ordered list at 1 to 3.
    forms.String({.prompt = u"Name", .storage = store.At(4)}, 2, 3);
    forms.OrderedList({.prompt = u"Order", .storage = store.At(1)}, {{u"A", 1}, {u"B", 2}, {u"C", 3}});
  });
  Type(u"+");
  Activate(u"Name");
  Type(u"zz");
  // Esc throws away what was typed. Then a single `x` is refused as shorter than two characters.
  Press(Key::Esc);
  EXPECT_THAT(ConsoleText(), Not(HasSubstr("zz")));
  Press(Key::Enter);
  Enter(u"x");
  EXPECT_THAT(ConsoleText(), HasSubstr("Invalid Input Range"));
  // The first Enter closes the message and the second opens the field again.
  Press(Key::Enter, 2);
  Enter(u"km");
  Activate(u"Order");
  // A ends up below B and C, which is stored as 2, 3, 1.
  Enter(u"+---");
  ClickKeyHelp(kSaveLine);
  Press(Key::Enter);
  EXPECT_THAT(std::span(card->store).first(10), ElementsAre(1, 2, 3, 1, 'k', 0, 'm', 0, 0, 0));
}

TEST_F(TextBrowser, NumbersKeepToTheirRangeAndSignedness) {
  stored[0] = 12;
  stored[1] = 0xFF;
  // Fills bytes 8 to 19: the 64-bit Large becomes its maximum, and the 32-bit Wide gets a value
  // that is none of its options.
  std::fill_n(&stored[8], 12, 0xFF);
  Open([&] {
    forms.Numeric({.prompt = u"Small", .storage = store.At(0)}, {10, 20, 5});
    // As signed bytes the range is -5 to 5, since 0xFB is -5, and the stored 0xFF is -1.
    forms.Numeric({.prompt = u"Signed", .storage = store.At(1)},
                  {0xFB, 5, 1, IfrType::kUint8, EFI_IFR_DISPLAY_INT_DEC});
    forms.Numeric({.prompt = u"Large", .storage = store.At(8)}, {0, UINT64_MAX, 1, IfrType::kUint64});
    forms.OneOf({.prompt = u"Wide", .storage = store.At(16)}, {{u"Nine", 9}, {u"Seven", 7}},
                IfrType::kUint32);
  });
  const struct {
    const char16_t* prompt;
    const char16_t* keys;
    bool refused;
    const char* row;
  } cases[] = {
      {u"Small", u"25\r", true, "Small +12 "},
      {u"Small", u"++", false, "Small +17 "},
      {u"Small", u"\b\b\r", false, "Small +10 "},
      {u"Signed", u"-", false, "Signed +-2 "},
      {u"Signed", u"255\r", true, "Signed +-2 "},
      {u"Signed", u"\b5\r", false, "Signed +-5 "},
      {u"Large", u"18446744073709551617\r", true, "Large +18446744073709551615 "},
  };
  for (const auto& step : cases) {
    Select(step.prompt);
    Type(step.keys);
    EXPECT_EQ(firmware.text.Shows(u"Invalid Input Range"), step.refused) << step.row;
    if (step.refused) Press(Key::Enter);
    EXPECT_THAT(ConsoleText(), ContainsRegex(step.row));
  }

  const uint32_t variable = Selected().variable;
  // No step touched Wide, yet its value that matched no option now reads as one of them. The
  // questions share one store, so any control's variable index serves here.
  EXPECT_EQ(ReadVariableNumber(variable, 16, 4), 7u);
  Select(u"Small");
  Type(u"19");
  // A typed number within the range is kept even when Esc ends the input.
  Press(Key::Esc);
  EXPECT_EQ(ReadVariableNumber(variable, 0, 1), 19u);
}

TEST_F(TextBrowser, DateFieldsStepThroughMonthEndsAndLeapYears) {
  Open();
  OpenTab(board_form::kMain);
  Select(u"System Date");
  const struct {
    uint16_t year;
    uint8_t month, day;
    const char16_t* keys;  // they end on the month again
    // Tab goes from month to day to year and back to the month. When the new month or year lacks
    // the day, a step up lands on the 1st and a step down on the last day: 31 January becomes 1
    // February, 31 March becomes 29 February. The day wraps within its month, a typed month 13 is
    // dropped, and the year stops at 2099.
    const char* shown;
  } cases[] = {
      {2024, 1, 31, u"+\t\t\t", "Thursday 02/01/2024"}, {2024, 3, 31, u"-\t\t\t", "02/29/2024"},
      {2023, 3, 31, u"-\t\t\t", "02/28/2023"},          {2024, 2, 29, u"\t\t+\t", "02/01/2025"},
      {2024, 2, 29, u"\t\t-\t", "02/28/2023"},          {2024, 4, 1, u"\t-\t\t", "04/30/2024"},
      {2024, 12, 31, u"\t+\t\t", "12/01/2024"},         {2024, 5, 9, u"12\t\t2030\t", "12/09/2030"},
      {2024, 5, 9, u"13\t\t\t", "05/09/2024"},          {2099, 5, 9, u"\t\t+\t", "05/09/2099"},
  };
  for (const auto& step : cases) {
    // Sets the date behind the page, using the selected System Date control, so that line has to
    // stay selected throughout the loop.
    ASSERT_EQ(SetDateTimeValue(Selected(), {.Year = step.year, .Month = step.month, .Day = step.day}),
              EFI_SUCCESS);
    Type(step.keys);
    EXPECT_THAT(ConsoleText(), HasSubstr(step.shown));
  }

  // Esc drops what is typed.
  Type(u"01");
  Press(Key::Esc);
  Press(Key::Tab);
  EXPECT_THAT(ConsoleText(), HasSubstr("05/09/2099"));

  InstallDateTimeHandlers();
  Select(u"System Time");
  // The hour is the field selected first, and a step down from 0 wraps to 23.
  Type(u"-");
  EXPECT_THAT(ConsoleText(), HasSubstr("[23:00:"));
  EXPECT_THAT(ConsoleText(), Not(HasSubstr("System Date")));
}

TEST_F(TextBrowser, APasswordIsConfirmedCheckedAndCleared) {
  Open();
  OpenTab(board_form::kMain);
  Activate(u"Security");
  Activate(u"Administrator Password");
  Enter(u"first");
  // The second entry confirms the first. As they differ, no password may be set.
  Enter(u"other");
  EXPECT_THAT(ConsoleText(), HasSubstr("Invalid Password"));
  EXPECT_FALSE(IsPasswordSet(Selected()));

  Press(Key::Enter, 2);
  Enter(u"first");
  Enter(u"first");
  EXPECT_TRUE(ComparePassword(Selected(), u"first"));
  // The transcript holds what was printed to the console, so the password must not have appeared
  // there even for a moment.
  EXPECT_EQ(firmware.text.transcript.find(u"first"), std::u16string::npos);

  // Now that a password is set, the old one is asked for first. An empty new password then means
  // clearing it, which needs a confirmation.
  Press(Key::Enter);
  Enter(u"wrong");
  EXPECT_THAT(ConsoleText(), HasSubstr("Invalid Password"));
  Press(Key::Enter, 2);
  Enter(u"first");
  Enter(u"");
  EXPECT_THAT(ConsoleText(), HasSubstr("Clear Old Password"));
  Press(Key::Enter);
  EXPECT_FALSE(IsPasswordSet(Selected()));
}

TEST_F(TextBrowser, ALongPageScrollsPagesAndWraps) {
  Open([&] {
    forms.SuppressIf(board::Always(), [&] { forms.CheckBox({.prompt = u"Hidden", .storage = store.At(0)}); });
    for (int i = 1; i <= 60; ++i) {
      const auto add = [&] {
        forms.CheckBox({.prompt = u"Item " + uefi::ToDecimal(i), .storage = store.At(i)});
      };
      // Item 2 is shown but cannot be selected, so Down goes from Item 1 to Item 3. The hidden
      // line before them takes no row at all.
      i == 2 ? forms.GreyOutIf(board::Always(), add) : add();
    }
  });
  // The page shows 25 lines. Page down moves the window from 1 to 26 and selects its last line,
  // 50; one more Down scrolls by a single line. End shows 36 to 60, and page up from there gives
  // 36 - 25 = 11. Down and Up wrap at the ends.
  const struct {
    Key key;
    const char16_t* selected;
    const char16_t* top;
  } steps[] = {
      {Key::Down, u"Item 3", u"Item 1 "},     {Key::PageDown, u"Item 50", u"Item 26 "},
      {Key::Down, u"Item 51", u"Item 27 "},   {Key::End, u"Item 60", u"Item 36 "},
      {Key::Down, u"Item 1", u"Item 1 "},     {Key::Up, u"Item 60", u"Item 36 "},
      {Key::PageUp, u"Item 11", u"Item 11 "}, {Key::Home, u"Item 1", u"Item 1 "},
  };
  for (const auto& step : steps) {
    Press(step.key);
    // Row 3 is the first line of the list, with prompts from column 3. The space after each number
    // in `top` keeps Item 1 from matching Item 11.
    EXPECT_TRUE(SelectedPrompt() == step.selected && firmware.text.Row(3).substr(3).starts_with(step.top))
        << ConsoleText();
  }
  EXPECT_EQ(firmware.text.At(65, 3).character, u'▲');
}

TEST_F(TextBrowser, TheKeyHelpLinesAskBeforeTheyAct) {
  stored[0] = 5;
  Open([&] { forms.Numeric({.prompt = u"Level", .storage = store.At(0), .standard = 3}, {0, 9}); });
  const struct {
    int line;
    const char16_t* question;
    const char* row;  // after the answer Yes
  } lines[] = {
      {6, u"Load Optimized Defaults?", "Level +3 "},
      {5, u"Load Previous Values?", "Level +5 "},
      {4, u"General Help", "Level +5 "},
  };
  for (const auto& line : lines) {
    ClickKeyHelp(line.line);
    EXPECT_TRUE(firmware.text.Shows(line.question)) << line.line;
    Press(Key::Enter);
    EXPECT_THAT(ConsoleText(), ContainsRegex(line.row));
  }
  ClickKeyHelp(8);
  EXPECT_TRUE(firmware.text.Shows(u"Quit without saving?"));
  // Esc answers no, and the browser stays open.
  Press(Key::Esc);
  EXPECT_TRUE(Running());
}

TEST_F(TextBrowser, AReferenceToAQuestionShowsAndSelectsIt) {
  forms.Form(2, u"Inner", [&] {
    for (uint16_t i = 1; i <= 40; ++i) {
      forms.CheckBox({.prompt = u"Inner " + uefi::ToDecimal(i), .id = i, .storage = store.At(i)});
    }
  });
  // Question 35 of form 2 is further down than the first screenful of lines, so the page has to
  // scroll as well as select it.
  Open([&] { forms.Ref({.prompt = u"Jump"}, kTestForms, 2, 35); });
  Activate(u"Jump");
  EXPECT_TRUE(SelectedPrompt() == u"Inner 35");
  EXPECT_THAT(ConsoleText(), HasSubstr("Inner 35 "));
}

TEST_F(TextBrowser, AnInconsistentPageHoldsTheUserUntilItsDefaultsAreBack) {
  stored[0] = 9;
  stored[2] = 0x55;
  Open([&] {
    forms.ResetButton(u"Reset", u"", 0);
    // ValueOf(7) refers to the question with id 7, Level, whose stored 9 breaks the rule from the
    // start.
    const auto check = [&] { forms.InconsistentIf(ValueOf(7) > Number(5), u"Too high"); };
    forms.Numeric({.prompt = u"Level", .id = 7, .storage = store.At(0), .standard = 3, .inside = check},
                  {0, 9});
    // A default given by an expression instead of a constant: the opcodes nested inside it yield
    // 4.
    const auto computed = [&] {
      forms.Opcode(IfrOpcode::kDefault, ByteWriter().U16(0).Write(IfrType::kOther),
                   [&] { forms.Opcode(IfrOpcode::kValue, {}, [&] { forms.Append(Number(4).Opcodes()); }); });
    };
    forms.Numeric({.prompt = u"Computed", .storage = store.At(1), .inside = computed}, {0, 9});
  });
  const size_t page = Browser().current_page();
  // Neither leaving the page nor running the hot key's handler is allowed while the rule is
  // broken. The user only gets the message.
  for (const Key key : {Key::Esc, Key::F4}) {
    Press(key);
    EXPECT_THAT(ConsoleText(), HasSubstr("Too high"));
    Press(Key::Enter);
  }
  EXPECT_EQ(Browser().current_page(), page);
  EXPECT_EQ(hot_keys_run, 0);

  Activate(u"Reset");
  Select(u"Level");
  // Three bytes, low byte first: Level is back at 3, Computed got 4, and 0x55, which belongs to no
  // question, is untouched.
  EXPECT_EQ(ReadVariableNumber(Selected().variable, 0, 3), 0x550403u);
  // F4 goes first because Esc now leaves the page.
  Press(Key::F4);
  Press(Key::Esc);
  EXPECT_EQ(hot_keys_run, 1);
  EXPECT_NE(Browser().current_page(), page);
}

TEST_F(TextBrowser, LiveValuesRefreshAndAModalFormHoldsTheUser) {
  forms.Form(2, u"Inner", [&] {
    forms.Opcode(IfrOpcode::kModalTag);
    forms.Numeric({.prompt = u"Level", .storage = store.At(3)}, {0, 9});
  });
  stored[1] = 1;
  Open([&] {
    forms.Numeric({.prompt = u"Live",
                   .help = u"Measured now",
                   .storage = store.At(0),
                   .inside = [&] { forms.Refresh(1); }},
                  {0, 200});
    forms.OneOf({.prompt = u"Fixed", .storage = store.At(1), .flags = EFI_IFR_FLAG_READ_ONLY},
                {{u"One", 1}, {u"Two", 2}});
    forms.Ref({.prompt = u"Go"}, 2);
  });
  EXPECT_TRUE(firmware.text.Shows(u"Measured now"));
  // Changes the value in the driver's store behind the browser's back. Three seconds leave time
  // for more than one refresh.
  card->store[0] = 77;
  Wait(3s);
  EXPECT_THAT(ConsoleText(), ContainsRegex("Live +77 "));

  Select(u"Fixed");
  // A read-only question can be selected, and its help replaces that of the line before, but
  // neither + nor Enter changes it.
  Type(u"+");
  Press(Key::Enter);
  EXPECT_THAT(ConsoleText(), ContainsRegex("Fixed +\\[One\\]"));
  EXPECT_FALSE(firmware.text.Shows(u"Measured now"));

  Activate(u"Go");
  // A modal form lets the user out by neither Esc nor a change of tab, so its question must still
  // be shown.
  for (const Key key : {Key::Esc, Key::Left}) Press(key);
  EXPECT_THAT(ConsoleText(), HasSubstr("Level"));
}

TEST_F(TextBrowser, ADriverRefusesAReferenceAndReplacesItsForm) {
  forms.Form(2, u"Inner", [&] { forms.Subtitle(u"Inside"); });
  Open([&] {
    forms.Ref({.prompt = u"Go", .flags = EFI_IFR_FLAG_CALLBACK}, 2);
    forms.Action({.prompt = u"Rescan", .flags = EFI_IFR_FLAG_CALLBACK});
  });
  // The refusal answers the callback for the reference, so the inner form is not opened.
  card->on_callback = [](auto&, auto&) { return EFI_ACCESS_DENIED; };
  Activate(u"Go");
  EXPECT_THAT(ConsoleText(), Not(HasSubstr("Inside")));

  board::FormBuilder updated({.guid = kTestForms, .title = u"Card"});
  updated.Form(1, u"Card", [&] { updated.Label(u"Found", u"2 drives"); });
  card->on_callback = [&](auto& call, auto&) {
    // The browser calls back for several actions. The form is replaced only when the value is
    // reported as changed, and the page must then show the new lines.
    if (call.action == EFI_BROWSER_ACTION_CHANGED) card->Update(updated);
    return EFI_SUCCESS;
  };
  Activate(u"Rescan");
  EXPECT_THAT(ConsoleText(), ContainsRegex("Found +2 drives"));
}

TEST_F(TextBrowser, SpecialReferencesRunCommandsAndBootUnlessAResetIsDue) {
  // These loaders fail, so control comes back to the browser and the test can go on after a boot
  // attempt.
  AddOption(1, Loader::kFails);
  AddOption(2, Loader::kFails);
  Open();
  OpenTab(board_form::kExit);
  Activate(u"Save Changes");
  EXPECT_EQ(commands_run, 1);
  Activate(u"Launch EFI Shell from USB Drives");
  EXPECT_THAT(ConsoleText(), HasSubstr("Secure Boot is enabled"));
  Press(Key::Enter);

  OpenTab(board_form::kBoot);
  Activate(u"Boot0002");
  Wait(5s);
  EXPECT_THAT(started, ElementsAre(2));
  // Boot0002 is still selected, but with a reset due the same Enter asks to save and reset.
  // Accepting ends the browser, and the list of started options stays at the one attempt from
  // before.
  SetResetRequired(true);
  Press(Key::Enter);
  EXPECT_THAT(ConsoleText(), HasSubstr("Save configuration and reset?"));
  Press(Key::Enter);
  EXPECT_TRUE(RunUntilFinished());
  EXPECT_THAT(started, ElementsAre(2));
}

}  // namespace
}  // namespace engine
