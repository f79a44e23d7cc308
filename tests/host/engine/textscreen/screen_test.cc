#include <gmock/gmock.h>

#include <random>

#include "engine/textscreen/drawing.h"
#include "engine/textscreen/message_area.h"
#include "engine/textscreen/text_layout.h"
#include "tests/support/text_screen_test.h"

namespace engine {
namespace {

using testing::ElementsAre;

class TextScreen : public TextScreenTest {
 protected:
  // What a flush of the whole screen writes to the console.
  std::u16string Flush() {
    firmware.text.transcript.clear();
    MarkScreenChanged();
    FlushScreen();
    return firmware.text.transcript;
  }
};

TEST_F(TextScreen, FlushSendsOnlyMarkedRowsAndLeavesOutLongUnchangedStretches) {
  DrawText(40, 3, u"middle", kKeepAttribute);
  FlushScreen();
  EXPECT_TRUE(IsBlank());
  EXPECT_EQ(Flush(), u"middle");
  EXPECT_EQ(Flush(), u"");

  DrawText(3, 4, u"start", kKeepAttribute);
  EXPECT_EQ(Flush(), u"   start");
  DrawText(96, 30, u"last", kKeepAttribute);
  EXPECT_EQ(Flush(), u"las") << "the corner cell would scroll the console";
}

TEST_F(TextScreen, TheConsoleFollowsTheBufferThroughRandomDrawing) {
  std::mt19937 random(1);
  const auto between = [&](int low, int high) { return low + static_cast<int>(random() % (high - low)); };
  for (int round = 0; round < 300; ++round) {
    const CellRect area = {between(-20, 110), between(-10, 40), between(0, 130), between(0, 12)};
    const auto attribute = static_cast<Attribute>(between(0, 3) * 0x17);
    if (round % 3 == 0) DrawBox(area, attribute, {.frame = true, .shadow = true});
    DrawText(area.column, area.row, std::u16string(area.width, u'a' + round % 26), attribute);
    if (round % 50 == 0) ClearScreen();
    Flush();
    for (int cell = 0; cell < kMaxScreenColumns * kMaxScreenRows - 1; ++cell) {
      const auto shown = firmware.text.At(cell % kMaxScreenColumns, cell / kMaxScreenColumns);
      ASSERT_TRUE(CurrentScreen()[cell] == (Cell{shown.character, shown.attribute})) << round << ": " << cell;
    }
  }
}

TEST_F(TextScreen, ColourSequencesAndMarkersTakeNoCellsAndWideCharactersTwo) {
  DrawText(0, 0, u"a\x1b[1;33;44mb\xFFF1\x1b[41mc\x1b[m中d", 0x07);
  EXPECT_EQ(*CellAt(0, 0), (Cell{u'a', 0x07}));
  EXPECT_EQ(*CellAt(1, 0), (Cell{u'b', 0x1E}));
  EXPECT_EQ(*CellAt(2, 0), (Cell{u'c', 0x47})) << "a lone number is the background";
  EXPECT_EQ(*CellAt(3, 0), (Cell{u'中', 0x07}));
  EXPECT_EQ(CellAt(5, 0)->character, u'd');
  EXPECT_THAT(Flush(), testing::Truly([](auto& text) { return text.starts_with(u"abc中d"); }));

  DrawText(1, 0, u"x", kKeepAttribute);
  EXPECT_EQ(*CellAt(1, 0), (Cell{u'x', 0x1E}));
  EXPECT_EQ(ParseAnsiColorSequence(u"\x1b[1;33;444m")->length, 11u) << "the 'm' ten after the ESC";
  EXPECT_FALSE(ParseAnsiColorSequence(u"\x1b[1;33;4444m")) << "longer than 11 characters";
  EXPECT_FALSE(ParseAnsiColorSequence(u"\x1b[3Am")) << "not a number";
  DrawText(0, 1, u"\x1b[300mx\x1b[1;36;40mz", 0x07);
  EXPECT_EQ(*CellAt(0, 1), (Cell{u'x', 0x07})) << "no code, so black on the base's foreground";
  EXPECT_EQ(*CellAt(1, 1), (Cell{u'z', 0x0B}));
}

TEST_F(TextScreen, SplitsAtSpacesAndLineEndsAndCarriesColours) {
  EXPECT_THAT(SplitTextIntoLines(u"one two six", 7), ElementsAre(u"one", u"two six"));
  EXPECT_THAT(SplitTextIntoLines(u"abcdefg", 3), ElementsAre(u"abc", u"def", u"g"));
  EXPECT_THAT(SplitTextIntoLines(u"a\r\n\r\nb\rc\n", 9), ElementsAre(u"a", u"", u"b", u"c"));
  EXPECT_THAT(SplitTextIntoLines(u"\x1b[44mab cd\n\x1b[mef", 9),
              ElementsAre(u"\x1b[44mab", u"\x1b[44mcd", u"\x1b[mef"));
  EXPECT_THAT(SplitTextIntoLines(u"中文", 1), ElementsAre(u"中", u"文"));
  EXPECT_EQ(SplitTextIntoLines(u"\x1b[1;33;44m" + std::u16string(5000, u'\n'), 20).size(), 5000u);
}

TEST_F(TextScreen, AlignsCutsAndWrapsText) {
  DrawAlignedText(10, 21, 0, Alignment::kCentre, u"abcd", 7);
  DrawAlignedText(10, 21, 1, Alignment::kRight, u"abcd", 7);
  DrawAlignedText(10, 13, 2, Alignment::kCentre, u"abcd", 7);
  DrawFormattedText(10, 3, 5, 2, u"one\n\ntwo three", 7);
  Flush();
  const std::u16string expected[] = {u"   abcd", u"       abcd", u"abc", u"one", u"two", u""};
  for (size_t row = 0; row < std::size(expected); ++row) EXPECT_EQ(TextAt(10, row), expected[row]);
}

TEST_F(TextScreen, FillingSparesTheLastRowAndColumnAndHalvesNoWideCharacter) {
  DrawText(4, 0, u"中", 7);
  Flush();
  FillRectangle({5, 0, 200, 200}, 0x1F);
  EXPECT_EQ(CellAt(4, 0)->character, u' ');
  EXPECT_EQ(CellAt(98, 29)->attribute, 0x1F);
  EXPECT_EQ(*CellAt(99, 29), kBlankCell);
  EXPECT_EQ(*CellAt(98, 30), kBlankCell);
}

TEST_F(TextScreen, FallsBackTo80By24WithoutAMatchingMode) {
  SetScreenSize(90, 400);
  EXPECT_EQ(ScreenRows(), kMaxScreenRows);
  ResetTextMode();
  EXPECT_EQ(ScreenColumns(), 80);
  EXPECT_EQ(ScreenRows(), 24);
  EXPECT_EQ(firmware.text.columns(), 80u);
}

TEST_F(TextScreen, PostMessagesWaitForTheAreaAndMoveBelowThePicture) {
  PostMessageArea() = {.bottom = 24, .right_limit = 80};
  WritePostMessage(u"ab\rc", MessageMode::kLine);
  WritePostMessage(std::u16string(83, u'x'), MessageMode::kLine);
  WritePostMessage(u"Memory: ", MessageMode::kContinuation);
  EXPECT_TRUE(IsBlank());

  ScrollPostMessageArea(5);
  WritePostMessage(u"OK\r\nnext", MessageMode::kContinuation);
  EXPECT_EQ(TextAt(0, 0), u"");
  EXPECT_EQ(TextAt(0, 5), u"cb");
  EXPECT_EQ(TextAt(0, 7), u"xxx");
  EXPECT_EQ(TextAt(0, 8), u"Memory: OK");
  EXPECT_EQ(PostMessageArea().cursor_column, 4);
  EXPECT_EQ(PostMessageArea().cursor_row, 9);
}

TEST_F(TextScreen, TheMessageAreaScrollsAndKeepsTheLatestLines) {
  const auto write = [](char16_t from, char16_t to) {
    for (char16_t line = from; line <= to; ++line) WritePostMessage({&line, 1}, MessageMode::kLine);
  };
  write(u'a', u'j');
  ScrollPostMessageArea(27);
  EXPECT_EQ(firmware.text.Text(), std::u16string(27, u'\n') + u"g\nh\ni\nj\n");
  write(u'k', u'l');
  WritePostMessage(u"m\nn", MessageMode::kLine);
  EXPECT_EQ(firmware.text.Text(), std::u16string(27, u'\n') + u"k\nl\nm\nn\n");
}

TEST_F(TextScreen, ReflowKeepsTheStartOfEachMessageOnANarrowerScreen) {
  WritePostMessage(std::u16string(90, u'a') + u"\nsecond", MessageMode::kLine);
  ReflowScreenBuffer(80);
  SetScreenSize(80, 25);
  ResetTextMode();
  Flush();
  EXPECT_EQ(firmware.text.Text(), std::u16string(80, u'a') + u"\nsecond" + std::u16string(24, u'\n'));
}

}  // namespace
}  // namespace engine
