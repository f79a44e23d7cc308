/*
 * Checks the view tree by its visible results: positions from alignment, margins and origins,
 * sizes that follow the children, layout, change callbacks, hit tests, focus search and events.
 * The tests build small trees below the fixture's content view and use probes where a listener is
 * needed, whose shared log then shows who heard what. Geometry is read back at once, while change
 * callbacks arrive only after Settle.
 */
#include <gmock/gmock.h>

#include "tests/host/ui/core/probe.h"
#include "tests/support/ui_fixture.h"

namespace ui {
namespace {

using testing::ElementsAre;
using View = UiTest;

// Stacks the children, and notes how deeply it has been entered.
struct Stack : CChildLayout {
  // Each SetY changes a child and could call the layout again from within the loop. The depth
  // would then reach 2, and deepest keeps that for the test.
  void OnChildChanged(CView& view) override {
    deepest = std::max(deepest, ++depth);
    int y = 0;
    for (CView& child : view.Children()) {
      if (!child.IsVisible()) continue;
      child.SetY(y);
      y += child.GetHeight();
    }
    --depth;
  }

  int depth = 0;
  int deepest = 0;
};

TEST_F(View, AlignmentFollowsTheParent) {
  CView& parent = AddView(content, {10, 20, 101, 100});
  CView& child = AddView(parent, {0, 0, 50, 10});
  child.SetVerticalMargin(4);
  child.SetHorizontalAlignment(Align::kCentre);
  child.SetVerticalAlignment(Align::kEnd);
  // Centred: 10 + (101 - 50) / 2 = 35, rounded down. At the end: 20 + 100 - 10 - 4 = 106, where 4
  // is the margin.
  EXPECT_EQ(child.GetBounds(), (Rect{35, 106, 50, 10}));
  parent.SetFrame({0, 0, 60, 50});
  EXPECT_EQ(child.GetBounds(), (Rect{5, 36, 50, 10}));
}

TEST_F(View, AutomaticSizeCoversTheVisibleChildren) {
  CView& parent = content.AddChild();
  parent.SetAutoSize(true);
  parent.SetAutoWidthPadding(10);
  CView& hidden = parent.AddChild();
  hidden.SetVisible(false);
  hidden.SetSize({500, 500});
  AddView(parent, {20, 5, 100, 30});
  // The right edge of the visible child at 20 + 100, plus a padding of 10, gives 130; its lower
  // edge is at 5 + 30. The hidden child would have made it 500.
  EXPECT_EQ(parent.GetSize(), (Size{130, 35}));
}

TEST_F(View, LayoutIsNeverReenteredHoweverManyRowsMove) {
  CView& list = content.AddChild();
  list.SetAutoHeight(true);
  const Stack& stack = list.SetLayoutOwner(std::make_unique<Stack>());
  for (int row = 0; row < 200; ++row) list.AddChild().SetHeight(10);

  list.GetFirstChild()->SetHeight(25);
  // 199 rows of 10 and one of 25.
  EXPECT_EQ(list.GetHeight(), 2015);
  list.RemoveChild(*list.GetFirstChild());
  list.GetFirstChild()->SetVisible(false);
  // Of the 199 rows left one is hidden and takes no room, so 197 rows of 10 lie above the last.
  EXPECT_EQ(list.GetLastChild()->GetY(), 1970);
  EXPECT_EQ(stack.deepest, 1);
}

TEST_F(View, PositionCanBeRelativeToAnotherOrigin) {
  CView& parent = AddView(content, {100, 100, 200, 200});
  CView& inner = AddView(parent, {30, 30, 100, 100});
  // Set before the child is added, which then counts its position from inner and not from the
  // parent.
  parent.SetChildOrigin(&inner);
  CView& child = AddView(parent, {1, 2, 10, 10});
  parent.SetX(200);
  // Moving the parent takes inner to 230, 130, and the child lies 1, 2 from there. Without an
  // origin of its own it counts from the parent at 200, 100 again.
  EXPECT_EQ(child.GetBounds().origin(), (Point{231, 132}));
  child.SetOrigin(nullptr);
  EXPECT_EQ(child.GetBounds().origin(), (Point{201, 102}));
}

TEST_F(View, GrowingViewStaysInsideItsClip) {
  CView& clip = AddView(content, {100, 100, 200, 200});
  clip.SetClipChildren(true);
  // The clip is not the direct parent but one level further up.
  CView& popup = AddView(clip.AddChild(), {-5, 150, 10, 10});
  popup.SetKeepInsideClip(true);
  // From 150 the popup would now reach 230 in a clip of 200, so it moves up to 120. The same
  // correction brings x from -5 to 0.
  popup.SetHeight(80);
  EXPECT_EQ(popup.GetPosition(), (Point{0, 120}));
}

TEST_F(View, ChangeCallbacksAreDeferredMergedAndMasked) {
  CView& view = content.AddChild();
  int runs = 0;
  view.AddChangeCallback(kChangeX, [&] { ++runs; });
  // Not in the mask, so it must not add a run.
  view.SetY(1);
  Settle();
  view.SetX(0);
  view.SetX(5);
  EXPECT_EQ(runs, 0);
  Settle();
  EXPECT_EQ(runs, 1);

  view.BringToFront();  // This kind shares a bit with kChangeX.
  Settle();
  view.SetX(9);
  // The change of x is still pending when the view goes, and must be reported all the same.
  content.RemoveChild(view);
  Settle();
  EXPECT_EQ(runs, 2);
}

TEST_F(View, HitTestFindsTheTopmostViewThatTakesThePointer) {
  CView& parent = content.Add<Probe>("parent", Rect{0, 0, 50, 50}).view;
  CView& target = parent.Add<Probe>("target", Rect{0, 0, 100, 100}).view;
  CView& cover = AddView(content, {0, 0, 100, 100});
  // The target sticks out of its parent, which does not clip, so it is found outside the parent's
  // bounds. The cover lies on top but does not take the pointer.
  EXPECT_EQ(content.HitTest({70, 70}), &target);
  EXPECT_EQ(content.HitTest({70, 70}, /*pointer_enabled_only=*/false), &cover);
  // The right edge no longer belongs to a view: 0 to 99 are inside a width of 100.
  EXPECT_EQ(content.HitTest({100, 70}), &content);
  parent.SetClipChildren(true);
  EXPECT_EQ(content.HitTest({70, 70}), &content);
  target.SetVisible(false);
  EXPECT_EQ(content.HitTest({10, 10}), &parent);
}

TEST_F(View, FocusSearchAndMarkFollowTheDelegate) {
  CView& group = content.AddChild();
  CView& first = group.Add<Probe>("first").view;
  CView& second = group.Add<Probe>("second").view;
  group.Add<Probe>("disabled").view.SetEnabled(false);
  EXPECT_EQ(CView::FindFirstFocusable(&group), &first);
  EXPECT_EQ(CView::FindLastFocusable(&group), &second);

  content.SetMarkingEnabled(true);
  content.SetFocusDelegate(&group);
  group.SetFocusDelegate(&first);
  content.UpdateMarkedView();
  group.SetFocusDelegate(&second);
  content.UpdateMarkedView();
  EXPECT_THAT(Probe::Heard(), ElementsAre("first marked", "first unmarked", "second marked"));
  // The delegate is preferred to the first child in order.
  EXPECT_EQ(CView::FindFirstFocusable(&group), &second);

  // With its delegate gone the group falls back to the order of its children.
  group.RemoveChild(second);
  content.UpdateMarkedView();
  EXPECT_EQ(CView::FindFirstFocusable(&group), &first);
  group.SetVisible(false);
  EXPECT_EQ(CView::FindFirstFocusable(&group), nullptr);
}

TEST_F(View, EventsAndSearchesWalkTheTreeInItsOrder) {
  CView& outer = content.Add<Probe>("outer").view;
  CView& plain = outer.AddChild();
  CView& a = plain.Add<Probe>("a").view;
  CView& b = plain.Add<Probe>("b").view;
  CView& c = plain.Add<Probe>("c").view;
  // Passes over the sender itself and over the plain view, which has no listener.
  a.SendEventToListenerAncestor({});
  EXPECT_THAT(Probe::Heard(), ElementsAre("outer event"));

  // The new order shows in the broadcast and decides between equal ids: a now comes before b.
  plain.ReorderChildren(std::array{&c, &a, &b});
  content.BroadcastEvent({});
  EXPECT_THAT(Probe::Heard(), ElementsAre("outer event", "c event", "a event", "b event"));
  a.SetId(7);
  b.SetId(7);
  EXPECT_EQ(content.FindViewById(7), &a);
}

}  // namespace
}  // namespace ui
