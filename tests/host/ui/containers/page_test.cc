/*
 * Checks pages and the containers used on them: how the keys travel between items and nested
 * pages, how transitions begin and end, and how children are placed and drawn. Items are numbered
 * across containers in the order they are added, so an expected focus such as 3 names an item
 * whatever its parent. A key goes to the focused item first and climbs until something uses it.
 * Transitions run on time, so the tests wait part of the way to look at the middle and longer to
 * look at the end.
 */
#include "tests/host/ui/containers/container_fixture.h"
#include "ui/containers/list_container.h"
#include "ui/containers/page_container.h"
#include "ui/containers/placement_container.h"
#include "ui/containers/separator.h"
#include "ui/containers/slide_panel.h"
#include "ui/core/application.h"

namespace ui {
namespace {

class Page : public ContainerTest {
 protected:
  CPageContainer& page = Make<CPageContainer>(content, {Frame(0, 0, 1024, 768)});
};

TEST_F(Page, ArrowsWrapAroundATopLevelPageAndSkipWhatCannotBeUsed) {
  AddItems(page, 4);
  items[1]->SetState(WidgetState::kHidden);
  items[2]->SetState(WidgetState::kDisabled);
  Focus(&Item(0));
  // Only items 0 and 3 can be used, so a step either way goes from one to the other.
  EXPECT_THAT(FocusAfter({Key::Down, Key::Right, Key::Up, Key::Left}), ElementsAre(3, 0, 3, 0));
}

TEST_F(Page, TheModeOfAnInnerPageDecidesWhatHappensAtItsEnds) {
  AddItems(page, 1);
  auto& inner = Make<CPageContainer>(page, {});
  AddItems(inner, 2);
  AddItems(page, 1);

  // Items 1 and 2 lie in the inner page, 0 before it and 3 after it. An expected 0 or 3 means the
  // key left the page, the starting number means it did nothing, and the other inner number means
  // it moved or wrapped inside.
  struct Case {
    NavigationMode mode;
    int up_from_first, left_from_first, down_from_first, right_from_last;
  };
  for (const Case& c : {Case{NavigationMode::kWrap, 2, 2, 2, 1},
                        {NavigationMode::kPassAtEnds, 0, 0, 2, 3},
                        {NavigationMode::kRow, 1, 0, 1, 3},
                        {NavigationMode::kPassDown, 1, 2, 3, 1},
                        {NavigationMode::kPassUp, 0, 2, 1, 1},
                        {NavigationMode::kPassVertical, 0, 2, 3, 1},
                        {NavigationMode::kConfined, 1, 1, 1, 2}}) {
    inner.ApplyProperties({Navigation(c.mode)});
    // The focus is set again before the key, so no result depends on the key tried before it.
    const auto after = [&](int start, Key key) {
      Focus(&Item(start));
      return FocusAfter({key})[0];
    };
    EXPECT_THAT(
        (std::array{after(1, Key::Up), after(1, Key::Left), after(1, Key::Down), after(2, Key::Right)}),
        ElementsAre(c.up_from_first, c.left_from_first, c.down_from_first, c.right_from_last))
        << static_cast<int>(c.mode);
  }
}

TEST_F(Page, UnusedKeysClimbUntilACallbackUsesThem) {
  auto& inner = Make<CPageContainer>(page, {});
  AddItems(inner, 1);
  Focus(&Item(0));
  Listen(page);
  inner.SetEventCallback(
      [](UserData*, Notification& key) { key.handled = key.code == WIDGET_NOTIFY_CANCEL; });

  Press(Key::Escape);
  Type(u"+");
  // The inner page marks only the cancel as handled, so the outer page hears the plus and not the
  // Escape.
  EXPECT_THAT(HeardCodes(), ElementsAre(NotifyCodeOf(engine::KeyAction::kPlus)));
}

TEST_F(Page, EndWithoutAFocusGoesToTheLastItemAndScrollsItsList) {
  AddItems(page, 1);
  // With nothing focused, keys need a view to go to, and the page is made that view.
  GetFocusChain().SetKeyView(&page.GetView());
  EXPECT_THAT(FocusAfter({Key::End}), ElementsAre(0));

  auto& list = Make<CVerticalListContainer>(page, {Frame(0, 0, 200, 100)});
  AddItems(list, 10);
  GetFocusChain().KillFocus(Item(0));
  // The list's rows are items 1 to 10. The last must also be scrolled into sight, since ten rows
  // of 40 do not fit into 100.
  EXPECT_THAT(FocusAfter({Key::End}), ElementsAre(10));
  EXPECT_EQ(Item(10).GetBounds().bottom(), 100);
}

TEST_F(Page, SlidesHomeAndFadesWithTheRefreshPaused) {
  page.ApplyProperties({Frame(100, 50, 300, 200)});
  page.StartSlideIn();
  Wait(200ms);
  EXPECT_THAT(page.GetView().GetX(), testing::AllOf(testing::Gt(300), testing::Lt(400)));
  EXPECT_FALSE(GetUiApplication().NodeRefreshEnabled());

  // Started again in mid-slide, the page must still end at its own place of (100, 50) and not
  // where it was caught, and the paused refresh must be released.
  page.StartSlideIn();
  Wait(500ms);
  EXPECT_EQ(page.GetView().GetPosition(), (Point{100, 50}));
  EXPECT_TRUE(GetUiApplication().NodeRefreshEnabled());

  page.StartFadeOut();
  Wait(500ms);
  EXPECT_FALSE(page.GetView().IsVisible());
  // The alpha is put back once the page is hidden; otherwise the page would stay invisible when
  // next shown.
  EXPECT_EQ(page.GetView().GetAlpha(), kOpaque);

  page.StartSlideIn();
  // The page leaves before its slide can end, so its removal has to release the refresh.
  content.RemoveChild(page.GetView());
  EXPECT_TRUE(GetUiApplication().NodeRefreshEnabled());
}

// A page hidden as its fade starts is seen fading, takes no focus meanwhile, and is hidden at the end.
TEST_F(Page, APageHiddenWhileItFadesStaysInSightOutOfReachUntilTheEnd) {
  AddItems(page, 1);
  page.StartFadeOut();
  // The fade must already be running when the state is set: the view then stays visible, while the
  // page counts as inactive at once.
  page.SetState(WidgetState::kHidden);
  Wait(200ms);
  EXPECT_TRUE(page.GetView().IsVisible());
  EXPECT_LT(page.GetView().GetAlpha(), kOpaque);
  EXPECT_FALSE(page.IsActive());
  Wait(300ms);
  EXPECT_FALSE(page.GetView().IsVisible());
  EXPECT_EQ(page.GetState(), WidgetState::kHidden);

  // Shown again before its fade has ended, it is a page like any other at the end.
  page.StartFadeOut();
  page.SetState(WidgetState::kHidden);
  // The fade is ended by call, not by time. The hidden state asked for during it must not return
  // over the normal one after the slide.
  page.FinishTransition();
  page.StartSlideIn();
  page.SetState(WidgetState::kNormal);
  Wait(500ms);
  EXPECT_TRUE(page.GetView().IsVisible());
  EXPECT_EQ(page.GetState(), WidgetState::kNormal);
}

TEST_F(Page, AnAnimatedPageIsARingAndTicksOnceAPeriod) {
  auto& ring = Make<CAnimatedPageContainer>(page, {TickPeriod(10)});
  // Setting the same period twice must not start a second timer: three ticks are heard in 3050 ms,
  // not six.
  ring.ApplyProperties({TickPeriod(10)});
  Listen(ring);
  Wait(3050ms);
  EXPECT_THAT(HeardCodes(), ElementsAre(WIDGET_NOTIFY_TIMER, WIDGET_NOTIFY_TIMER, WIDGET_NOTIFY_TIMER));

  AddItems(ring, 3);
  AddItems(page, 1);
  Focus(&Item(2));
  // Item 3 lies outside the ring, and none of these keys reaches it.
  EXPECT_THAT(FocusAfter({Key::Right, Key::Tab, Key::Up, Key::Left}), ElementsAre(0, 1, 0, 2));

  ring.StartMove({0, 0}, {100, 0}, {7, 8});
  Wait(500ms);
  // The move ends at its third point, not at the second.
  EXPECT_EQ(ring.GetView().GetPosition(), (Point{7, 8}));
}

TEST_F(Page, TheSetupFrameReportsTheFocusAndSendsSidewaysKeysToItsTabs) {
  auto& frame = Make<CVelkSetupPageContainer>(page, {});
  AddItems(Make<CHorizontalListContainer>(frame, {Frame(0, 0, 400, 40), Marking()}), 3);
  AddItems(Make<CVerticalListContainer>(Make<CPageContainer>(frame, {}), {Frame(0, 50, 400, 400)}), 2);
  Listen(frame);
  // The report names the focused widget through its user data, so the item carries a pointer to
  // itself.
  items[4]->SetUserData(items[4]);

  Focus(&Item(1));
  Focus(&Item(4));
  ASSERT_THAT(HeardCodes(), ElementsAre(WIDGET_NOTIFY_PAGE_FOCUS));
  EXPECT_EQ(heard[0].focused, items[4]);
  EXPECT_TRUE(Item(1).IsMarked());
  // Items 0 to 2 are the tabs. Tab 1 stays marked while item 4 has the focus, so Right goes on
  // from it to tab 2.
  EXPECT_THAT(FocusAfter({Key::Right}), ElementsAre(2));
}

TEST_F(Page, PlacedChildrenFlowAroundFixedOnesAndSetTheHeight) {
  auto& group =
      Make<CPlacementContainer>(page, {Width(250), AutoHeight(), LayoutGaps(10, 10), LayoutMargins(0, 5)});
  AddItems(group, 3);
  Settle();
  // Two items of 100 and a gap of 10 take 210 of the 250, so the third wraps to y 5 + 40 + 10 =
  // 55. The height is then 55 + 40 + 5 = 100.
  EXPECT_EQ(Item(1).GetPosition(), (Point{110, 5}));
  EXPECT_EQ(Item(2).GetPosition(), (Point{0, 55}));
  EXPECT_EQ(group.GetView().GetHeight(), 100);

  Item(2).SetExcludedFromAutoSize(true);
  Item(2).SetFrame({0, 5, 50, 40});
  // Item 2 is now fixed and 50 wide, so the flow starts after it at 50 + 10 = 60. Without item 0 a
  // single row is left, 5 + 40 + 5 = 50 high.
  EXPECT_EQ(Item(0).GetPosition(), (Point{60, 5}));

  group.GetContentView()->RemoveChild(Item(0));
  group.GetContentView()->GetLayoutOwner()->RelinkChildren(*group.GetContentView());
  Settle();
  EXPECT_EQ(Item(1).GetPosition(), (Point{60, 5}));
  EXPECT_EQ(group.GetView().GetHeight(), 50);
}

TEST_F(Page, ButtonsPlacedFromTheBottomRightKeepTheirOrderAndCycle) {
  AddItems(Make<CPlacementContainer>(page, {Sized(400, 100), Placement(PlacementMode::kFromBottomRight)}), 2);
  AddItems(page, 1);
  // Filled from the right, the row still reads in the order of creation. Item 1 ends 10 short of
  // the edge at 400, and item 0 ends 15 before item 1.
  EXPECT_EQ(Item(0).GetPosition(), (Point{175, 60}));
  EXPECT_EQ(Item(1).GetPosition(), (Point{290, 60}));

  Focus(&Item(0));
  EXPECT_THAT(FocusAfter({Key::Right, Key::Right, Key::Left, Key::Down}), ElementsAre(1, 0, 1, 2));
}

TEST_F(Page, AGroupLightsUpUnderThePointerAndWithTheFocus) {
  auto& group = Make<CPlacementContainer>(
      page, {Sized(400, 40), BackColour(Look::kFocused, kAccent), BackColour(Look::kHovered, kPanelGrey)});
  AddItems(group, 1);
  AddItems(page, 1, {});
  Listen(group);
  constexpr Point kInGroup = {300, 20};

  // The pointer is over the child, while the pixel read is beyond it: the whole group lights up.
  MovePointer({10, 10});
  EXPECT_EQ(PixelAt(kInGroup), 0x2b2c2du);
  Focus(&Item(0));
  // Off the group, the pointer no longer gives it the hovered colour, so the focused one can be
  // seen.
  MovePointer({10, 300});
  EXPECT_EQ(PixelAt(kInGroup), 0xff0037u);
  Focus(&Item(1));
  EXPECT_EQ(PixelAt(kInGroup), 0u);

  ASSERT_THAT(HeardCodes(), ElementsAre(WIDGET_NOTIFY_GROUP_FOCUS, WIDGET_NOTIFY_GROUP_FOCUS));
  EXPECT_FALSE(heard[0].detail);
  EXPECT_EQ(heard[1].detail.number(), kGroupFocusLost);
}

TEST_F(Page, TheSlidePanelOpensAtItsCornerEveryTimeAndGivesTheFocusBack) {
  AddItems(page, 1);
  auto& panel = Make<CSlidePanelContainer>(page, {Frame(800, 0, 200, 400), Stack(Stacking::kVertical)});
  AddItems(panel, 2);
  MovePointer({900, 200});
  EXPECT_FALSE(panel.IsOpen());

  // The second round proves that closing left the panel able to open again.
  for (int round = 0; round < 2; ++round) {
    MovePointer({990, 10});
    Wait(800ms);
    MovePointer({900, 200});
    // Leaving by the foot keeps the panel open; leaving by its left side, further down, closes it.
    MovePointer({900, 600});
    ASSERT_TRUE(panel.IsOpen());
    Focus(&Item(1));
    EXPECT_THAT(FocusAfter({Key::Down, Key::Down}), ElementsAre(2, 2));

    MovePointer({900, 200});
    MovePointer({700, 200});
    Wait(800ms);
    EXPECT_FALSE(Item(1).IsShown());
    EXPECT_EQ(Focused(), 0);
  }
}

TEST_F(Page, SeparatorsDrawTheirLine) {
  Make<CSeparatorWidget>(page, {Sized(100, 21), At(0, 100)});
  // The size comes after the position here, and the line must be drawn the same for either order.
  Make<CSeparatorWidget>(page, {At(0, 150), Sized(100, 21)});
  for (const int top : {100, 150}) {
    EXPECT_THAT((std::array{PixelAt({50, top + 9}), PixelAt({50, top + 10}), PixelAt({50, top + 11}),
                            PixelAt({50, top + 12})}),
                ElementsAre(0, 0xffffff, 0xffffff, 0));
  }

  const auto add_line = [&](int y, CSeparatorLine::Style style, Axis axis) {
    CView& view = content.Add<CSeparatorLine>(style, axis).GetView();
    view.SetFrame({0, y, 100, 10});
    view.SetForegroundColor(kWhite);
  };
  add_line(200, CSeparatorLine::Style::kEdge, Axis::kVertical);
  // A vertical edge line fills only the last column, x 99 of a view 100 wide.
  EXPECT_EQ(PixelAt({98, 205}), 0u);
  EXPECT_EQ(PixelAt({99, 205}), 0xffffffu);
  add_line(300, CSeparatorLine::Style::kGlowFromLeft, Axis::kHorizontal);
  EXPECT_GT(PixelAt({10, 305}), PixelAt({90, 305}));
}

}  // namespace
}  // namespace ui
