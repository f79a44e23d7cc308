/*
 * Builds one-statement forms, hands their records to an edit box, an option list and a static
 * text, and sends these controls keys, clicks and timer ticks. Sending an action also draws the
 * control and flushes the screen, so the checks that follow see the result. The record and the
 * package bytes it refers to live in the fixture and must outlast the control.
 */
#include "board/forms/form_builder.h"
#include "engine/textscreen/action_input.h"
#include "engine/textscreen/list_box.h"
#include "engine/textscreen/popup_edit.h"
#include "engine/textscreen/static_text.h"
#include "tests/support/text_screen_test.h"

namespace engine {
namespace {

class TextControls : public TextScreenTest {
 protected:
  // The record of the one statement that `add` puts into a form.
  const CONTROL_RECORD& RecordOf(IfrOpcode code, const board::Body& add) {
    forms.Form(1, u"Form", add);
    package_ = forms.FormsPackage();
    record.hii_handle = firmware.hii.Add(forms.PackageList());
    // The question is a view into the package bytes, which is why they are kept in a member. The
    // subspan skips the 4-byte package header to reach the first opcode.
    record.question = IfrOp(ByteSpan(package_).subspan(sizeof(uint32_t)));
    while (!record.question.Is(code)) record.question = record.question.Next();
    // The search has no end check, so the form must contain the opcode that was asked for.
    return record;
  }

  EFI_STATUS Send(CONTROL& control, const ACTION_INPUT::Action& action) {
    input_.SetAction(action);
    const EFI_STATUS status = control.HandleAction(input_);
    control.Draw();
    FlushScreen();
    return status;
  }
  void Send(CONTROL& control, std::initializer_list<Key> keys) {
    for (const Key key : keys) Send(control, KEY_RECORD{key.data.Key, key.data.KeyState});
  }

  board::FormBuilder forms{{.title = u"Set"}};
  CONTROL_RECORD record;

 private:
  ByteVector package_;
  ACTION_INPUT input_;
};

TEST_F(TextControls, AnEditReportsItsPaddedValueOrUndoesItsChanges) {
  RecordOf(IfrOpcode::kString, [&] { forms.String({.prompt = u"Host name"}, 0, 4); });
  record.offset = 6;
  ByteVector value;
  int cancelled = 0;
  {
    POPUP_EDIT edit;
    edit.SetText(u"ab");
    ASSERT_EQ(edit.Initialize(record), EFI_SUCCESS);
    edit.SetCallback([&](const ObjectEvent& event) {
      cancelled += std::holds_alternative<Cancelled>(event);
      if (const auto* entered = std::get_if<ValueEntered>(&event); entered && entered->offset == 6) {
        value = ToVector(entered->value);
      }
    });

    // With "ab" already there and a limit of 4 characters, é and d fit and e is dropped.
    Send(edit, {u'é', u'd', u'e'});
    EXPECT_TRUE(Shows(u"Host name") && Shows(u"│abéd ")) << ConsoleText();
    Send(edit, {Key::Backspace, Key::Enter});
    // Four UTF-16 units make 8 bytes: a, b, é as E9 00, and a zero unit in place of the deleted d.
    EXPECT_EQ(value, (ByteVector{'a', 0, 'b', 0, 0xE9, 0, 0, 0}));

    Send(edit, {Key::Backspace, Key::Backspace, Key::Esc});
    // Esc brings back the text last entered, not the "ab" set at the start.
    EXPECT_EQ(edit.text(), u"abé");
    Send(edit, MouseInput{0, 0, MouseEvent::kLeftClick});
    // Esc counts once and the click at the top left corner, off the box, counts again.
    EXPECT_EQ(cancelled, 2);
  }
  EXPECT_TRUE(IsBlank());
}

TEST_F(TextControls, AListOfOptionsPagesWithoutWrapping) {
  std::vector<board::Option> options;
  for (uint64_t value = 0; value < 30; ++value) options.push_back({std::u16string(3, u'A' + value), value});
  LIST_BOX list;
  ASSERT_EQ(list.Initialize(RecordOf(IfrOpcode::kOneOf, [&] { forms.OneOf({.prompt = u"Ratio"}, options); })),
            EFI_SUCCESS);
  Send(list, {Key::PageDown});
  EXPECT_EQ(list.highlighted(), 18u);
  // A page moves 18 options: 18 + 18 is cut to the last index, 29, where the next PageDown stays,
  // and PageUp gives 29 - 18 = 11, the option LLL.
  Send(list, {Key::PageDown, Key::PageDown, Key::PageUp});
  EXPECT_EQ(list.highlighted(), 11u);
  EXPECT_TRUE(Shows(u"─ Ratio ─"));
  EXPECT_TRUE(TextAt(list.area().column, list.HighlightedRow()).starts_with(u"│ LLL")) << ConsoleText();
}

TEST_F(TextControls, HelpTextScrollsAndAsksForItsRefresh) {
  RecordOf(IfrOpcode::kSubtitle, [&] { forms.Subtitle(u"one two six"); });
  record.flags |= 3 << kControlRefreshShift;
  STATIC_TEXT_CONTROL text;
  ASSERT_EQ(text.Initialize(record), EFI_SUCCESS);
  text.SetDimensions(5, 2);
  text.set_frame_type(FrameType::kHelpArea);
  // No two of the words fit into 5 columns, so the text takes three lines, one more than the
  // control shows.
  EXPECT_EQ(text.GetHeight(nullptr), 3);

  Send(text, {u'm', u'm', u'm'});
  EXPECT_TRUE(firmware.text.Text().starts_with(u"two\nsix\n\n"));
  // Scrolling stopped at the last line, so the surplus presses of m are not stored up and a single
  // k is enough to move back.
  Send(text, {u'k'});
  EXPECT_TRUE(firmware.text.Text().starts_with(u"one\ntwo\n\n"));
  for (int tick = 1; tick <= 6; ++tick) EXPECT_EQ(Send(text, TimerTicks{1}) == EFI_SUCCESS, tick % 3 == 0);
}

}  // namespace
}  // namespace engine
