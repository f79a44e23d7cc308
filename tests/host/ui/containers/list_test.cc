/*
 * Drives lists and trees with keys, the wheel, drags and clicks, and checks where the focus lands
 * and how far the content has scrolled. The list is 400 high and starts at y 100, so a row flush
 * with its lower edge ends at 500. The tree fixture builds on the list one: its nodes are tracked
 * in the same item table, so the focus helpers work on both.
 */
#include "pictures/cursors.h"
#include "tests/host/ui/containers/container_fixture.h"
#include "ui/containers/list_container.h"
#include "ui/containers/tree_node.h"

namespace ui {
namespace {

class List : public ContainerTest {
 protected:
  // Scrolling moves the content up, to a negative y, so the sign is turned to give a distance.
  int Scrolled() { return -list.GetContentView()->GetY(); }

  CVerticalListContainer& list = Make<CVerticalListContainer>(content, {Frame(0, 100, 300, 400)});
};

TEST_F(List, ScrollsToFollowTheKeysAndTheWheel) {
  AddItems(list, 25);
  Focus(&Item(9));
  EXPECT_THAT(FocusAfter({Key::Down}), ElementsAre(10));
  // Row 10 ends at 11 * 40 = 440, which is 40 beyond the list. The wheel then takes the focus
  // three rows on, to one that ends at 560, and the far end is 1000 - 400 = 600.
  EXPECT_EQ(Scrolled(), 40);

  Wheel(-3);
  Wait(150ms);
  EXPECT_EQ(Focused(), 13);
  EXPECT_EQ(Scrolled(), 160);

  EXPECT_THAT(FocusAfter({Key::End, Key::Down}), ElementsAre(24, 24));
  EXPECT_EQ(Scrolled(), 600);
  EXPECT_THAT(FocusAfter({Key::Home, Key::Up}), ElementsAre(0, 0));
  EXPECT_EQ(Scrolled(), 0);
}

TEST_F(List, PagesEndOnWholeRows) {
  AddItems(list, 12, {100, 90});
  Focus(&Item(0));
  std::vector<int> positions;
  for (const Key key : {Key::PageDown, Key::PageDown, Key::PageDown, Key::PageUp, Key::PageUp, Key::PageUp}) {
    Press(key);
    positions.push_back(Scrolled());
    EXPECT_TRUE(list.GetView().GetBounds().Contains(Item(Focused()).GetBounds()));
  }
  // Four whole rows of 90 fit into 400, so a page is 360. The second stops at 1080 - 400 = 680,
  // and going back, 680 - 360 = 320.
  EXPECT_THAT(positions, ElementsAre(360, 680, 680, 320, 0, 0));
}

TEST_F(List, DraggingStopsAtTheEndAndMovesTheIndicator) {
  AddItems(list, 25);
  // The indicator's length is 400 * 400 / 1000 = 160: it covers offsets 0 to 159 at the top and
  // starts at 240 at the end.
  const auto indicator_at = [&](int y) { return PixelAt({291, 100 + y}) == 0xffffff; };
  EXPECT_TRUE(indicator_at(159));
  EXPECT_FALSE(indicator_at(160));

  Drag({50, 480}, {50, 10});
  Drag({50, 480}, {50, 10});
  EXPECT_EQ(Scrolled(), 600);
  EXPECT_FALSE(indicator_at(239));
  EXPECT_TRUE(indicator_at(240));

  // Five rows need only 200, so the list must return to the top and drop its indicator.
  for (int row = 5; row < 25; ++row) items[row]->SetState(WidgetState::kHidden);
  EXPECT_FALSE(indicator_at(240));
  EXPECT_EQ(Scrolled(), 0);
}

TEST_F(List, ARaisedRowKeepsItsPlaceAndIsRelinked) {
  list.ApplyProperties({ListSpacing(4, 2)});
  AddItems(list, 3);
  Item(0).BringToFront();
  Item(1).SetHeight(10);
  // The margin is 4 and the gap 2: 4 + 40 + 2 = 46, then 46 + 10 + 2 = 58. Raising row 0 changes
  // its order among the siblings but not its place.
  EXPECT_THAT((std::array{Item(0).GetY(), Item(1).GetY(), Item(2).GetY()}), ElementsAre(4, 46, 58));

  CView& rows = *list.GetContentView();
  rows.RemoveChild(Item(1));
  rows.GetLayoutOwner()->RelinkChildren(rows);
  EXPECT_EQ(Item(0).GetNextSibling(), &Item(2));
}

TEST_F(List, ShowsTheFocusedRowAtOnceAmongHundreds) {
  AddItems(list, 500);
  Focus(&Item(400));
  // Nothing waits after the event, so the row must be in place without an animated scroll.
  Item(400).SendEventToListenerAncestor(WIDGET_EVENT_SHOW_FOCUSED);
  EXPECT_EQ(Item(400).GetBounds().bottom(), 500);
}

TEST_F(List, AStripWrapsScrollsAndActivates) {
  auto& strip = Make<CHorizontalListContainer>(content, {Sized(250, 40), ActivateFocusedChild()});
  AddItems(strip, 4);
  Listen(*items[3]);
  Focus(&Item(0));

  EXPECT_THAT(FocusAfter({Key::Left}), ElementsAre(3));
  // Four items need 400 in a strip of 250, so the last one shows only after scrolling.
  EXPECT_EQ(Item(3).GetBounds().right(), 250);
  EXPECT_THAT(HeardCodes(), ElementsAre(WIDGET_NOTIFY_ACTIVATE));
  EXPECT_THAT(FocusAfter({Key::Right}), ElementsAre(0));
  EXPECT_EQ(Item(0).GetAbsoluteX(), 0);

  strip.ApplyProperties({NoWrap()});
  EXPECT_THAT(FocusAfter({Key::Left}), ElementsAre(0));
}

TEST_F(List, PagesCrossARowTallerThanTheList) {
  AddItems(list, 1, {100, 40});
  AddItems(list, 1, {100, 1000});
  AddItems(list, 1, {100, 40});
  Focus(&Item(0));
  Press(Key::PageDown, 4);
  // The rows add up to 1080, so the end is at 680, and the pages have to stop inside the tall row
  // on the way.
  EXPECT_EQ(Scrolled(), 680);
  Press(Key::PageUp, 4);
  EXPECT_EQ(Scrolled(), 0);
}

class Tree : public List {
 protected:
  // Items are numbered as they are made: 0 Advanced, 1 CPU, 2 Cores, 3 Greyed, 4 Boot. The
  // disabled node is neither shown nor reached by the keys.
  Tree() {
    CTreeNodeContainer& advanced = AddNode(list, u"Advanced");
    AddNode(AddNode(advanced, u"CPU"), u"Cores");
    AddNode(advanced, u"Greyed").SetState(WidgetState::kDisabled);
    AddNode(list, u"Boot");
    Focus(&Item(0));
  }

  CTreeNodeContainer& AddNode(CWidgetBase& parent, const char16_t* title) {
    auto& node = Make<CTreeNodeContainer>(
        parent, {Width(280), AutoHeight(), FontSize(16), Focusable(), Expandable(),
                 NodeIcon(pictures::kCursorArrow), HoveredNodeIcon(pictures::kCursorHand)});
    node.SetValueKind(VALUE_KIND_STRING);
    node.SetValue(title);
    Track(node);
    return node;
  }
};

TEST_F(Tree, KeysExpandCollapseAndWalkInReadingOrder) {
  EXPECT_EQ(ScreenText(), "Advanced\nBoot\n");
  // The first Right opens Advanced and the second opens CPU; neither moves the focus.
  EXPECT_THAT(FocusAfter({Key::Right, Key::Down, Key::Right, Key::Down, Key::Down, Key::Down}),
              ElementsAre(0, 1, 1, 2, 4, 4));
  EXPECT_EQ(ScreenText(), "Advanced\nCPU\nCores\nBoot\n");
  // A node is 23 high and a level is indented by 20, so Cores is at (2 * 20, 100 + 2 * 23).
  EXPECT_EQ(Item(2).GetBounds().origin(), (Point{40, 146}));
  EXPECT_EQ(Item(4).GetAbsoluteY(), 169);

  EXPECT_THAT(FocusAfter({Key::Up, Key::Up, Key::Up, Key::Left, Key::Down}), ElementsAre(2, 1, 0, 0, 4));
  EXPECT_EQ(Item(4).GetAbsoluteY(), 123);
}

TEST_F(Tree, ABroadcastOpensOrClosesEveryBranch) {
  list.GetView().BroadcastEvent(WIDGET_EVENT_EXPAND_ALL);
  EXPECT_EQ(ScreenText(), "Advanced\nCPU\nCores\nBoot\n");
  list.GetView().BroadcastEvent(WIDGET_EVENT_COLLAPSE_ALL);
  EXPECT_EQ(ScreenText(), "Advanced\nBoot\n");
}

TEST_F(Tree, TheArrowTogglesAndTheIconActivates) {
  Listen(*items[0]);
  // The arrow's area ends at x 20: a click at 21 must not open the branch, and toggling notifies
  // nobody.
  Click({21, 110});
  EXPECT_FALSE(FindText("CPU"));
  Click({20, 110});
  EXPECT_TRUE(FindText("CPU"));
  EXPECT_THAT(heard, IsEmpty());

  Click({270, 110});
  Press(Key::Enter);
  EXPECT_THAT(HeardCodes(), ElementsAre(WIDGET_NOTIFY_ACTIVATE, WIDGET_NOTIFY_ACTIVATE));
}

TEST_F(Tree, PageKeysMoveTheListByItsHeight) {
  for (int i = 0; i < 60; ++i) AddNode(list, u"More");
  Press(Key::PageDown);
  // The 35th row ends at 35 * 23 = 805, and 805 - 400 = 405 sets it on the list's lower edge.
  EXPECT_EQ(Scrolled(), 405);
  EXPECT_EQ(Item(Focused()).GetBounds().bottom(), 500);
  Press(Key::PageUp);
  EXPECT_EQ(Scrolled(), 0);
  EXPECT_EQ(Focused(), 0);
}

}  // namespace
}  // namespace ui
