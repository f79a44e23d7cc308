/*
 * Shows small hand-built node trees in a running Setup and checks what the screen, the focus and
 * the handlers make of them. Each test assigns its trees to fixture members, which keeps them
 * alive after the call that shows them, then acts as the user. Handlers report through captured
 * variables or one string of captions.
 */
#include "setupapp/nodes/pages.h"

#include <gmock/gmock.h>

#include "engine/strings/format.h"
#include "setupapp/nodes/node.h"
#include "setupapp/nodes/refresh.h"
#include "tests/support/setup_fixture.h"

namespace setupapp {
namespace {

using namespace ui::style;
using testing::HasSubstr;
using testing::Not;

class Pages : public SetupTest {
 protected:
  void SetUp() override { EnterSetup(); }

  static Node Page(std::initializer_list<Node> children) {
    return Node(NODE_TYPE_ANIMATED_PAGE, {Frame(0, 0, 1024, 768), BackColour(ui::kBackdrop)})
        .Holding(children);
  }
  // A press appends the caption, so pressed records the order. All sit at y 300, for Left and
  // Right to walk by x.
  Node Named(const char16_t* caption, int x) {
    return Button(caption, [this, caption] { pressed += caption; }, {At(x, 300)});
  }

  std::u16string pressed;
  NodeTree page;
  NodeTree other;
  NodeTree third;
};

TEST_F(Pages, AHandlerMayReplaceItsOwnPage) {
  int count = 0;
  // Captured by reference, since the button built here runs it again; from the second call on, the
  // assignment replaces the tree whose handler is running. InSetup, Enter and the click make three
  // calls.
  std::function<void()> open = [&] {
    page = Page({Label(engine::FormatText(u"Opened %d", ++count), {At(10, 10), Width(300)}),
                 Button(u"Again", open, {At(100, 100)})});
    ShowPageNode(*page);
  };
  InSetup(open);
  Press(Key::Enter);
  Click("Again");
  EXPECT_THAT(ScreenText(), HasSubstr("Opened 3"));
  EXPECT_THAT(ScreenText(), Not(HasSubstr("Opened 2")));
}

TEST_F(Pages, HiddenNodesAreSkippedAndCatchUpWhenShown) {
  bool shown = false;
  std::u16string caption = u"Old";
  page = Page({Named(u"A", 100),
               Button([&] { return caption; }, [] {}, {At(300, 300)}).ShownIf([&] { return shown; }),
               Named(u"C", 500)});
  InSetup([&] { ShowPageNode(*page); });
  Press(Key::Right);
  EXPECT_EQ(FocusedText(), "C");

  caption = u"New";
  shown = true;
  InSetup([&] { UpdateNodes(*page); });
  Press(Key::Left);
  EXPECT_EQ(FocusedText(), "New");
}

TEST_F(Pages, TheFocusSurvivesARebuildAndAnotherPage) {
  page = Page({Named(u"A", 100), Named(u"B", 300)});
  other = Page({Named(u"X", 100)}).OnCancel(ShowCurrentPage);
  InSetup([&] { EnterPage(*page); });
  Press(Key::Right);
  InSetup([&] {
    page->MarkDirty(Dirty::kRebuild);
    RefreshNodeTree(*page);
  });
  Press(Key::Enter);
  InSetup([&] { ShowPageNode(*other); });
  Press(Key::Enter);
  Press(Key::Escape);
  Press(Key::Enter);
  // B after the rebuild, X on the other page, then B again once Escape has returned: the focus was
  // kept twice.
  EXPECT_EQ(pressed, u"BXB");
  EXPECT_FALSE(FindText("X"));
}

TEST_F(Pages, ADialogGoesOnAfterOneThatItOpened) {
  page = Page({Named(u"A", 100)});
  other = Page({Button(u"Outer", [&] { RunDialog(*third); }, {At(100, 100)})}).OnCancel(EndDialog);
  third = Page({Button(u"Inner", EndDialog, {At(100, 100)})});
  bool ended = false;
  InSetup([&] {
    ShowPageNode(*page);
    // Returns only when this dialog ends, so ended stays false after Inner has closed.
    RunDialog(*other);
    ended = true;
  });
  Press(Key::Enter);
  EXPECT_EQ(FocusedText(), "Inner");
  Press(Key::Enter);
  EXPECT_EQ(FocusedText(), "Outer");
  EXPECT_FALSE(ended);
  Press(Key::Escape);
  EXPECT_TRUE(ended);
  EXPECT_EQ(FocusedText(), "A");
}

TEST_F(Pages, OnlyThePageOnShowTicks) {
  int ticks = 0;
  page = Page({}).OnTick([&] { ++ticks; });
  other = Page({});
  InSetup([&] { ShowPageNode(*page); });
  Wait(3s);
  InSetup([&] { ShowPageNode(*other); });
  Wait(3s);
  // One tick a second for three seconds, then none under the other page.
  EXPECT_EQ(ticks, 3);
}

}  // namespace
}  // namespace setupapp
