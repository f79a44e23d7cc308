/*
 * Lays out and draws text in a label of known frame and checks line breaks, colour escapes,
 * automatic sizes, alignment, caret positions and ink. The fixture states view widths as the
 * measured width of a sample text, so the breaking tests do not depend on the font's exact
 * metrics. Lines reads the breaks straight from the layout, while AreaOf and FindText look at what
 * was drawn.
 */
#include <gmock/gmock.h>

#include "tests/support/ui_fixture.h"
#include "ui/text/colour_escape.h"
#include "ui/text/text_label.h"

namespace ui {
namespace {

using testing::ElementsAre;

class Label : public UiTest {
 protected:
  Label() {
    view.SetFrame({20, 20, 400, 200});
    view.SetForegroundColor(kWhite);
  }

  // Measures in a separate layout with default settings, so the result fits a label only while its
  // font is unchanged; the tests that set font_size do not use it.
  int WidthOf(std::u16string_view text) {
    CTextLayout layout;
    layout.SetText(text);
    layout.Arrange({}, {});
    return layout.MeasureTextRun(0, text.size());
  }

  // Can be read directly after a change of style, text or width, without Settle: GetLayout already
  // gives the new lines.
  std::vector<std::string> Lines() {
    const CTextLayout& layout = label.GetLayout();
    std::vector<std::string> lines;
    for (const auto& line : layout.GetLines()) {
      lines.push_back(fake::ToUtf8(layout.GetText().substr(line.start, line.end - line.start)));
    }
    return lines;
  }

  // The smallest rectangle around the pixels of exactly that colour.
  Rect AreaOf(Colour colour) {
    Settle();
    Rect area;
    const Rect bounds = view.GetBounds();
    for (int y = bounds.y; y < bounds.bottom(); ++y) {
      for (int x = bounds.x; x < bounds.right(); ++x) {
        // Or-ing in kBlack makes the pixel opaque, as display pixels are compared without alpha
        // elsewhere while the colours looked for have it. Blended edge pixels do not match and are
        // left out.
        if ((firmware.display.Pixel(x, y) | kBlack) == colour) area = area.Union({x, y, 1, 1});
      }
    }
    return area;
  }

  // Must be declared before view, which is initialised from it. Both exist by the time the
  // constructor body sets the frame.
  CTextLabel& label = content.Add<CTextLabel>();
  CView& view = label.GetView();
};

// The length covers the whole sequence up to and including the m, so the A after it is not
// counted: ESC [ 1 ; 3 1 ; 4 0 m makes 10. The second case spells the escape character out as a
// backslash and x1b, four characters, and is accepted too. Where nothing stands between the
// semicolons the sequence is still an escape, but carries no colour.
TEST(ColourEscape, TakesTheNumberBetweenTheFirstTwoSemicolons) {
  const struct {
    std::u16string_view text;
    size_t length;
    std::optional<Colour> colour;
  } cases[] = {
      {u"\x1b[1;31;40mA", 10, 0xFFFF0037}, {u"\\x1b[;45;mA", 10, kWhite},   {u"\x1b[;46;m", 7, kBlack},
      {u"\x1b[0mA", 4, std::nullopt},      {u"\x1b[1;;m", 6, std::nullopt},
  };
  for (const auto& expected : cases) {
    const auto escape = ParseColourEscape(expected.text);
    ASSERT_TRUE(escape);
    EXPECT_EQ(escape->length, expected.length);
    EXPECT_EQ(escape->colour, expected.colour);
  }
  // A number of four digits spoils the sequence even after the colour, and so does a missing m.
  EXPECT_FALSE(ParseColourEscape(u"\x1b[1;31;4000m"));
  EXPECT_FALSE(ParseColourEscape(u"\x1b[;31;"));
}

TEST_F(Label, EscapeColoursTheRestOfTheTextAcrossLines) {
  label.EditStyle().font_size = 40;
  label.SetText(u"HH\x1b[;42;mHH\nHH");
  EXPECT_EQ(ScreenText(), "HHHH\nHH\n");
  const Rect white = AreaOf(kWhite);
  const Rect red = AreaOf(0xFFFF1010);
  // Red covers the end of the first line and all of the second. Its rectangle therefore starts at
  // the same corner as the white one, is about four letters wide against two, and is taller by one
  // line step, 44 pixels at this font size.
  EXPECT_EQ(red.origin(), white.origin());
  EXPECT_GT(red.width, 2 * white.width);
  EXPECT_EQ(red.height, white.height + 44);
}

TEST_F(Label, TruncatedEscapesAndMoreThanFiftyLinesAreLaidOutSafely) {
  view.SetWidth(WidthOf(u"ww"));
  // These end at different points inside an escape; the last is complete but has a number too
  // large for 32 bits.
  for (const char16_t* text :
       {u"a\x1b", u"\x1b[", u"b\x1b[1;", u"\x1b[1;31", u"\x1b[1;99999999999999;40m c"}) {
    label.SetText(text);
    Settle();
    EXPECT_LE(label.GetLayout().CaretIndexAtX(999, 5), label.GetLayout().GetText().size())
        << fake::ToUtf8(text);
  }
  label.SetText(std::u16string(200, u'\n'));
  Settle();
  // The empty line after the last feed counts here, hence one more than the feeds.
  EXPECT_EQ(Lines().size(), 201u);
}

TEST_F(Label, BreaksAtWordsLineFeedsAndInsideLongWords) {
  view.SetWidth(WidthOf(u"one two"));
  label.SetText(u"one two  three\nsix\n");
  // Of the two spaces one stays at the end of its line, although it no longer fits the width, and
  // the other is used up by the break.
  EXPECT_THAT(Lines(), ElementsAre("one two ", "three", "six", ""));
  // CountLines leaves out the empty line after a final line feed, which GetLines includes.
  EXPECT_EQ(label.GetLayout().CountLines(), 3u);

  view.SetWidth(WidthOf(u"000") + 2);
  label.SetText(u"0000000");
  EXPECT_THAT(Lines(), ElementsAre("000", "000", "0"));
  label.EditStyle().word_wrap = false;
  // At the same width, unwrapped text lets a fourth digit overhang the edge. A single-line label
  // then shows that first line and drops the rest.
  EXPECT_THAT(Lines(), ElementsAre("0000", "000"));
  label.EditStyle().multi_line = false;
  EXPECT_THAT(Lines(), ElementsAre("0000"));

  label.EditStyle() = {};
  view.SetWidth(1);
  // A line takes at least one character however narrow the view is, so the layout always advances;
  // only a width of 0 gives no lines.
  EXPECT_EQ(Lines().size(), 7u);
  view.SetWidth(0);
  EXPECT_THAT(Lines(), ElementsAre());
}

TEST_F(Label, BreaksChineseAndJapaneseBetweenCharactersButKeepsPunctuationInPlace) {
  // A line may end between two ideographs, but 。 may not start one, so 置 moves down with it. 「 may
  // not end a line and goes with the text it opens. The small ュ may not start a line, so ニ follows
  // it. A Latin word stays whole: BIOS moves down although BI would fit.
  const struct {
    std::u16string_view text;
    std::u16string_view room;
    std::vector<std::string> lines;
  } cases[] = {
      {u"按 F10 保存更改", u"按 F10 保存", {"按 F10 保存", "更改"}},
      {u"保存设置。退出", u"保存设置", {"保存设", "置。退出"}},
      {u"設定を「保存」", u"設定を「", {"設定を", "「保存」"}},
      {u"起動メニュー", u"起動メニ", {"起動メ", "ニュー"}},
      {u"更新固件BIOS", u"更新固件BI", {"更新固件", "BIOS"}},
  };
  for (const auto& expected : cases) {
    view.SetWidth(WidthOf(expected.room) + 1);
    label.SetText(expected.text);
    EXPECT_EQ(Lines(), expected.lines);
  }

  label.EditStyle().word_wrap = false;
  view.SetWidth(WidthOf(u"保存") + 1);
  label.SetText(u"保存设置");
  EXPECT_THAT(Lines(), ElementsAre("保存", "设置"));
}

TEST_F(Label, AutomaticSizeFollowsTheText) {
  view.SetAutoHeight(true);
  label.EditStyle().vertical_margin = 5;
  label.SetText(u"One line");
  // One line of 22, 4 fixed pixels and the margin of 5 above and below. The width stays that of
  // the frame, as only the height is automatic.
  EXPECT_EQ(view.GetSize(), (Size{400, 22 + 4 + 10}));

  std::u16string many;
  for (int line = 0; line < 120; ++line) many += u"line\n";
  label.SetText(many);
  // The text ends in a line feed, and the empty line after it adds no height.
  EXPECT_EQ(view.GetHeight(), 120 * 22 + 4 + 10);
  EXPECT_EQ(VisibleTexts().size(), 1u);

  view.SetAutoSize(true);
  label.EditStyle().horizontal_margin = 7;
  label.SetText(u"Short\nThe longer line");
  EXPECT_EQ(view.GetWidth(), WidthOf(u"The longer line") + 14);
  // The computed width must be enough for the longest line, or the label would wrap its own text.
  EXPECT_THAT(Lines(), ElementsAre("Short", "The longer line"));
}

TEST_F(Label, IsAlignedInItsView) {
  label.SetText(u"HOH");
  const Rect bounds = view.GetBounds();
  EXPECT_NEAR(FindText("HOH")->area.centre().y, bounds.centre().y, 2);
  EXPECT_NEAR(FindText("HOH")->area.x, bounds.x, 2);
  label.EditStyle().left_offset = 30;
  EXPECT_NEAR(FindText("HOH")->area.x, bounds.x + 30, 2);
  label.EditStyle().left_offset = 0;

  label.EditStyle().horizontal_alignment = Align::kCentre;
  label.EditStyle().vertical_alignment = Align::kStart;
  EXPECT_NEAR(FindText("HOH")->area.centre().x, bounds.centre().x, 2);
  // The vertical tolerance is wider because the ink of a capital starts some way below the top of
  // its line.
  EXPECT_NEAR(FindText("HOH")->area.y, bounds.y, 5);

  label.EditStyle().horizontal_alignment = label.EditStyle().vertical_alignment = Align::kEnd;
  EXPECT_NEAR(FindText("HOH")->area.right(), bounds.right(), 2);
  EXPECT_NEAR(FindText("HOH")->area.bottom(), bounds.bottom(), 6);
}

TEST_F(Label, FindsAndDrawsTheCaret) {
  const int digit = WidthOf(u"0");
  view.SetWidth(4 * digit);
  label.SetText(u"000 000");
  const CTextLayout& layout = label.GetLayout();
  // Four digits of room hold 000 and its space, so index 3 is the space and the second line starts
  // at 4.
  EXPECT_EQ(layout.LineOfIndex(3), 0u);
  EXPECT_EQ(layout.LineOfIndex(4), 1u);
  EXPECT_EQ(layout.CaretIndexAtX(1, 0), 4u);
  // The caret goes to the nearest gap between characters: one pixel past the first digit gives 4 +
  // 1, and one pixel short of the second gives 4 + 2.
  EXPECT_EQ(layout.CaretIndexAtX(1, digit + 1), 5u);
  EXPECT_EQ(layout.CaretIndexAtX(1, 2 * digit - 1), 6u);
  // Far to the right the caret stops before the space, since index 4 already belongs to the next
  // line.
  EXPECT_EQ(layout.CaretIndexAtX(0, 1000), 3u);
  EXPECT_EQ(layout.CharIndexAtX(CTextLayout::Round::kUp, 0, digit + 1), 2u);
  EXPECT_EQ(layout.CharIndexAtX(CTextLayout::Round::kDown, 0, digit + 1), 1u);

  label.SetText(u"");
  label.SetCaret(0);
  EXPECT_EQ(AreaOf(kWhite).size(), (Size{1, 16}));
}

TEST_F(Label, ShadowAndGlowSpreadBeyondTheGlyphs) {
  // The margin leaves room for the glow to the left of the letter; without it the glow could be
  // cut off at the edge of the view.
  label.EditStyle().horizontal_margin = 20;
  label.SetText(u"H");
  const Rect plain = FindText("H")->area;
  view.SetDrawShadow(true);
  EXPECT_GT(FindText("H")->area.right(), plain.right() + 2);

  view.SetDrawShadow(false);
  label.EditStyle().glow_radius = 4;
  // A negative inset enlarges the rectangle, so the glow has to reach at least 2 pixels past the
  // letter on all four sides.
  EXPECT_TRUE(FindText("H")->area.Contains(plain.Inset(-2, -2)));
}

// A label tells its layer where its glyphs can reach, so that the ink is looked for only there; a twin whose
// layer keeps its content is searched all over, and must show the same ink.
TEST_F(Label, InkLiesWhereTheGlyphsCanReach) {
  struct Case {
    std::u16string_view text;
    int glow_radius = 0;
    GlowStyle glow_style = GlowStyle::kNormal;
    bool shadow = false;
  };
  const Case cases[] = {
      {u"ÅÉÎ gjpqy"},        {u"fj\nWÇ"},
      {u"Wij", 6},           {u"Wij", 6, GlowStyle::kOuter},
      {u"Wij", 0, {}, true}, {u"中文ÿ", 3, GlowStyle::kSolid, true},
  };
  for (const Case& test : cases) {
    const auto add = [&](bool keep_content) -> CView& {
      CTextLabel& each = content.Add<CTextLabel>();
      each.GetView().SetFrame({20, 20, 400, 200});
      each.GetView().SetForegroundColor(kWhite);
      each.GetView().SetKeepLayerContent(keep_content);
      each.GetView().SetDrawShadow(test.shadow);
      each.EditStyle().font_size = 40;
      each.EditStyle().glow_radius = test.glow_radius;
      each.EditStyle().glow_style = test.glow_style;
      each.SetText(test.text);
      return each.GetView();
    };
    const CView& searched = add(false);
    const CView& twin = add(true);
    Settle();
    // Without this, two labels that drew nothing would compare as equal.
    EXPECT_FALSE(twin.GetLayer().ink().empty());
    EXPECT_EQ(searched.GetLayer().ink(), twin.GetLayer().ink()) << fake::ToUtf8(test.text);
  }
}

TEST_F(Label, ToolTipWrapsItsTextInAWhiteBox) {
  CToolTip& tip = GetUiScreen().GetToolTip();
  tip.SetText(u"A hint that needs more than one line");
  EXPECT_EQ(ScreenText(), "");

  tip.GetView().SetVisible(true);
  EXPECT_EQ(tip.GetView().GetFirstChild()->GetBounds(), tip.GetView().GetBounds().Inset(3, 3));
  // More than one line step of the default font, so the hint did wrap.
  EXPECT_GT(VisibleTexts().at(0).area.height, 20);
  EXPECT_EQ(PixelAt({1, 1}), 0xFFFFFFu);
}

}  // namespace
}  // namespace ui
