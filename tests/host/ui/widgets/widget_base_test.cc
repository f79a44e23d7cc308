/*
 * Checks what widgets share whatever they display: how properties are merged and scaled, how the
 * frame follows pointer, focus and state, when the hand cursor appears, and what a drag does.
 * Tests set properties or state, move the pointer, and read back bounds, pixels or notifications.
 * The callback tests also remove widgets while input is still on its way to them.
 */
#include "pictures/cursors.h"
#include "tests/host/ui/containers/container_fixture.h"
#include "ui/images/image_cache.h"

namespace ui {
namespace {

using Widget = ContainerTest;

TEST_F(Widget, LaterPropertiesWinAndLengthsScaleByTheirAxis) {
  static constexpr Property kShared[] = {Frame(-10, 30, 100, 50), TextColour(kWhite), Opacity(100)};
  // Widths grow by 1.25 and heights by 4/3, with fractions cut towards zero: -10 becomes -12 and
  // 50 becomes 66. The later Y(3) replaces 30 and becomes 4. Opacity is no length and stays 100.
  GetUiScreen().ScaleTo({1280, 1024});
  auto& widget =
      Make<CWidgetBase>(content, PropertyList{Use(kShared), Y(3), TextColour(kAccent)}.ScaledToScreen());

  EXPECT_EQ(widget.GetView().GetBounds(), (Rect{-12, 4, 125, 66}));
  EXPECT_EQ(widget.GetView().GetForegroundColor(), kAccent);
  EXPECT_EQ(widget.GetView().GetAlpha(), 100);
}

TEST_F(Widget, AThinRuleKeepsAPixelOnASmallerScreen) {
  GetUiScreen().ScaleTo({800, 600});
  // A length of 1 would shrink to 0 and the rule would vanish, so it is held at one pixel, with
  // its sign. Zero stays zero.
  auto& rule = Make<CWidgetBase>(content, PropertyList{Frame(0, -1, 1, 1)}.ScaledToScreen());
  EXPECT_EQ(rule.GetView().GetBounds(), (Rect{0, -1, 1, 1}));
  EXPECT_EQ(ScaleY(0), 0);
  EXPECT_EQ(ScaleY(3), 2);
}

// A frame with a shadow is kept from one paint to the next, and must change with the look all the same.
TEST_F(Widget, TheFrameFollowsTheLookAndKeepsItsColourWhereNoneIsGiven) {
  for (const bool shadow : {false, true}) {
    auto& widget = Make<CActivatableWidget>(
        content, {Frame(100, 100, 200, 100), Focusable(), ShowOutline(), ShowInterior(), ShowShadow(shadow),
                  OutlineColour(0xff000001, 0xff000002, 0xff000003, 0xff000004, 0),
                  InteriorColour(0xff000100, 0xff000200, 0xff000300, 0xff000400, 0xff000500)});
    // Outline colours differ in the blue byte and interior colours in the green one, so joining
    // two neighbouring pixels shows both: 0x504 means interior 5 with outline 4. There the fifth
    // outline colour is 0, so the outline keeps the fourth.
    const auto frame = [&] { return PixelAt({102, 150}) | PixelAt({103, 150}); };
    EXPECT_EQ(frame(), 0x101u);
    MovePointer({200, 110});
    EXPECT_EQ(frame(), 0x404u);
    Focus(&widget.GetView());
    EXPECT_EQ(frame(), 0x504u);
    widget.SetState(WidgetState::kDisabled);
    EXPECT_EQ(frame(), 0x303u);
    // The pointer leaves before the widget is enabled again, so only the focus is left to choose
    // the look.
    MovePointer({500, 500});
    widget.SetState(WidgetState::kNormal);
    EXPECT_EQ(frame(), 0x202u);
    content.RemoveChild(widget.GetView());
  }
}

TEST_F(Widget, OnlyOneThatWouldReportShowsTheHandAndIsActivated) {
  auto& widget = Make<CActivatableWidget>(content, {Sized(100, 100), Focusable()});
  const auto shows = [&](Picture picture) {
    return GetUiScreen().GetCursor().GetView().GetImageInfo() == LoadImageByReference(picture);
  };
  Listen(widget);
  // Without user data the widget has nothing to report to, so it keeps the arrow and ignores the
  // click.
  widget.SetUserData(nullptr);
  Click(widget.GetView());
  EXPECT_TRUE(shows(pictures::kCursorArrow));
  EXPECT_THAT(heard, IsEmpty());

  MovePointer({500, 500});
  Listen(widget);
  Click(widget.GetView());
  EXPECT_TRUE(shows(pictures::kCursorHand));
  EXPECT_THAT(HeardCodes(), ElementsAre(WIDGET_NOTIFY_ACTIVATE));
  MovePointer({500, 500});
  EXPECT_TRUE(shows(pictures::kCursorArrow));

  // The hand must not outlive its widget: the next move after the removal brings the arrow back.
  MovePointer({50, 50});
  content.RemoveChild(widget.GetView());
  MovePointer({51, 50});
  EXPECT_TRUE(shows(pictures::kCursorArrow));
}

TEST_F(Widget, ItsCallbackMayRemoveIt) {
  auto& widget = Make<CActivatableWidget>(content, {Sized(100, 100), Focusable()});
  widget.SetUserData(&widget);
  widget.SetEventCallback([&](UserData*, Notification&) { content.RemoveChild(widget.GetView()); });
  Focus(&widget.GetView());
  // The first Enter removes the widget from inside its own callback, and the second must find
  // nothing to activate.
  Press(Key::Enter, 2);
  EXPECT_EQ(content.GetFirstChild(), nullptr);
}

TEST_F(Widget, ItsGripDecidesWhatADragDoes) {
  auto& widget = Make<CWidgetBase>(content, {Frame(100, 100, 100, 100)});
  Drag({150, 150}, {160, 170});
  widget.SetGrip(CWidgetRoot::Grip::kDrag);
  Drag({150, 150}, {160, 170});
  widget.SetGrip(CWidgetRoot::Grip::kResize);
  Drag({150, 150}, {180, 190});
  // The first drag does nothing, the second moves by (10, 20) to (110, 120), and the third adds
  // (30, 40) to the size without moving it.
  EXPECT_EQ(widget.GetLabelView().GetBounds(), (Rect{110, 120, 130, 140}));
}

}  // namespace
}  // namespace ui
