/*
 * Checks widgets that show readings, pictures or a keyboard: the fan curve editor, graph, progress
 * bar, clock, animated pictures, state images, dial and keyboard host. The tests set values, drag
 * with the pointer or let time pass, then read back pixels, texts and view positions. Curve points
 * are kept in pixels inside the editor, with y growing downwards, so a smaller y is a higher duty.
 * A drag runs from MovePointer and PressButton to ReleaseButton, and the curve is reported once,
 * at the end.
 */
#include "pictures/widgets.h"
#include "tests/host/ui/widgets/widget_fixture.h"
#include "uefi/platform/on_screen_keyboard.h"
#include "ui/images/image_cache.h"
#include "ui/widgets/clock.h"
#include "ui/widgets/dial_gauge.h"
#include "ui/widgets/fan_curve.h"
#include "ui/widgets/fan_profile.h"
#include "ui/widgets/keyboard_host.h"
#include "ui/widgets/picture_widget.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/state_image.h"
#include "ui/widgets/state_picture.h"

namespace ui {
namespace {

using testing::HasSubstr;
using Display = WidgetTest;

// The handles are 10 by 10 in an editor of 505 by 256, so their corners range over 495 by 246
// pixels, which stand for 100 degrees and 100 percent. For example x = 198 is 198 / 495 = 40
// degrees and y = 123 is (246 - 123) / 246 = 50 percent.
class FanCurve : public WidgetTest {
 protected:
  // Points are given by the corner of their handle, but the pointer takes hold of the middle.
  static constexpr Point kGrip = {5, 5};

  FanCurve() {
    const FAN_CURVE start = {{99, 148, 247, 346, 495}, {200, 180, 150, 100, 0}};
    for (size_t i = 0; i < FAN_CURVE::kPoints; ++i) {
      // The editor takes its points from these child views, so they have to exist before the mode
      // is set and the curve is saved.
      Make<CStatePictureWidget>(editor, {Frame(start.temperatures[i], start.duties[i], 10, 10)});
    }
    editor.SetMode(FanProfileKind::kManual);
    // Sets the curve that IsChanged compares with and RestorePoints goes back to.
    editor.SavePoints();
    Listen(editor);
  }
  Point At(size_t i) { return {editor.GetPoints().temperatures[i], editor.GetPoints().duties[i]}; }
  void DragPoint(size_t i, Point to) { Drag(At(i) + kGrip, to + kGrip); }

  CFanCurveContainer& editor = Make<CFanCurveContainer>(content, {Frame(0, 0, 505, 256)});
};

TEST_F(FanCurve, ADraggedPointShowsItsTipAndLiftsThePointsAfterIt) {
  MovePointer(At(1) + kGrip);
  PressButton();
  MovePointer(Point{198, 123} + kGrip);
  EXPECT_THAT(ScreenText(), HasSubstr("Temperature: 40°C\nFan Power Duty: 50%"));
  ReleaseButton();
  // Point 2 stood at 150, a lower duty than the new 123, and is lifted to it so that the duty
  // never falls as the temperature rises. Point 3 at 100 is higher already and stays.
  EXPECT_THAT(editor.GetPoints().duties, ElementsAre(200, 123, 123, 100, 0));
  EXPECT_THAT(VisibleTexts(), IsEmpty());
  EXPECT_EQ(Activations().size(), 1u);
  EXPECT_TRUE(editor.IsChanged());

  editor.RestorePoints();
  Settle();
  EXPECT_THAT(editor.GetPoints().duties, ElementsAre(200, 180, 150, 100, 0));
  EXPECT_FALSE(editor.IsChanged());
}

TEST_F(FanCurve, TheTipIsInThePlatformLanguage) {
  firmware.variables.Set(u"PlatformLang", EFI_GLOBAL_VARIABLE, fake::TerminatedBytes("de-DE"));
  MovePointer(At(2) + kGrip);
  PressButton();
  MovePointer(Point{247, 123} + kGrip);
  EXPECT_THAT(ScreenText(), HasSubstr("Temperatur: 50 °C\nLüfter: 50 %"));
  ReleaseButton();
}

TEST_F(FanCurve, PointsStayInOrderAndWithinTheEndPoints) {
  // Five degrees are 24.75 pixels, so x stops at 148 + 24.75, rounded to 173. The first point
  // holds y at 200.
  DragPoint(2, {20, 240});
  EXPECT_EQ(At(2), (Point{173, 200}));  // Five degrees beyond its neighbour.
  // Lowering a point takes the one before it along: 180 would be a higher duty than the 200 that
  // follows.
  EXPECT_EQ(At(1).y, 200);
  DragPoint(1, {0, 200});
  EXPECT_EQ(At(1).x, 99);
  DragPoint(3, {700, 100});
  EXPECT_EQ(At(3).x, 495);

  // Outside manual mode a drag has no effect, so the point stays where the earlier drags left it.
  editor.SetMode(FanProfileKind::kSilent);
  DragPoint(1, {120, 50});
  EXPECT_EQ(At(1), (Point{99, 200}));
}

TEST_F(FanCurve, ATipThatNoLongerFitsOnTheScreenIsPutAwayRatherThanLeftStale) {
  // Puts the right and bottom edges of the editor at 1024 and 768, the corner of the screen, so
  // that the tip runs out of room as the point moves right.
  const Point editor_at = {519, 512};
  editor.GetView().SetPosition(editor_at);
  Settle();
  MovePointer(editor_at + At(3) + kGrip);
  PressButton();
  MovePointer(editor_at + Point{340, 100} + kGrip);
  EXPECT_THAT(ScreenText(), HasSubstr("Temperature: 69°C"));
  MovePointer(editor_at + Point{480, 100} + kGrip);
  EXPECT_THAT(ScreenText(), testing::Not(HasSubstr("Temperature")));
  // Still the same press: the tip must come back as soon as it fits, with the new temperature, 300
  // / 495 = 60.6, rounded to 61.
  MovePointer(editor_at + Point{300, 100} + kGrip);
  EXPECT_THAT(ScreenText(), HasSubstr("Temperature: 61°C"));
  ReleaseButton();
}

TEST_F(Display, AHistoryScrollsToTheLeft) {
  auto& graph = Make<CFanProfileWidget>(content, {Frame(100, 100, 40, 50), Graph(GraphForm::kHistory, 100)});
  const uint32_t empty = PixelAt({130, 130});
  for (int i = 0; i < 20; ++i) graph.AppendSample(50);
  // A sample of 50 fills the lower half of the 50-pixel graph, below y = 125. New samples enter at
  // the right, and twenty of them do not yet reach x = 110.
  Settle();
  EXPECT_NE(PixelAt({130, 130}), empty);
  EXPECT_EQ(PixelAt({130, 120}), empty);
  EXPECT_EQ(PixelAt({110, 130}), empty);
}

TEST_F(Display, AProgressBarTruncatesToWholePercentagesWithoutOverflow) {
  auto& bar = Make<CProgressWidget>(content, {Frame(100, 100, 202, 20)});
  // Inside the 1-pixel border there are 200 pixels, 2 for each percent. One third gives 33 percent
  // and 66 pixels, a full scale of 0 counts as 100, and the last case would overflow if multiplied
  // by 100 in 32 bits.
  const uint32_t cases[][3] = {{1, 3, 66}, {40, 0, 80}, {0x4000'0000, 0x8000'0000, 100}};
  for (const auto& [value, full_scale, width] : cases) {
    bar.SetFullScale(full_scale);
    bar.SetValue(value);
    Settle();
    // The fill starts at 101, so this is its last pixel and the next must be background.
    EXPECT_EQ(PixelAt({100 + static_cast<int>(width), 110}), 0xf08040u);
    EXPECT_EQ(PixelAt({101 + static_cast<int>(width), 110}), 0xffffffu);
  }
}

TEST_F(Display, TheClockFollowsThePlatformsAndItsButtonActivatesIt) {
  Show<CClockWidget>({Frame(0, 0, 170, 44)}, VALUE_KIND_NONE, {});
  EXPECT_TRUE(FindText("03/15/2024") && FindText("Friday") && FindText("09:30")) << ScreenText();
  Wait(60s);
  EXPECT_TRUE(FindText("09:31"));
  Click(Point{160, 9});
  EXPECT_EQ(Activations().size(), 1u);
}

TEST_F(Display, APictureCountsItsCyclesAndMayBeMissing) {
  auto& picture = Make<CPictureWidget>(content, {Frame(0, 0, 48, 48)});
  picture.SetPicture(Picture(0xfff0));
  picture.SetAnimationKind(CPictureWidget::AnimationKind::kSlow);
  std::vector<uint64_t> ticks;
  picture.SetTickCallback([&](uint64_t tick) {
    ticks.push_back(tick);
    if (tick < 2) return;
    picture.PlayAnimation(false);
    // Replaces the callback that is running, which may destroy its captures, so it has to come
    // last.
    picture.SetTickCallback({});
  });
  picture.PlayAnimation(true);
  Wait(700ms);
  EXPECT_THAT(ticks, ElementsAre(1));
  // Long enough for further cycles, so the missing third tick shows that the animation stopped
  // from inside its callback.
  Wait(2s);
  EXPECT_THAT(ticks, ElementsAre(1, 2));
}

TEST_F(Display, AnInterruptedTransitionEndsWithTheNewestPictureInPlace) {
  auto& image = Make<CStateImageWidget>(content, {Frame(0, 0, 100, 50), Image(pictures::kStillFan)});
  const CView& front = *image.GetLabelView().GetFirstChild();
  image.StartTransition(pictures::kStepUp);
  Wait(200ms);
  EXPECT_NEAR(front.GetX(), 50, 10);
  // Comes while the first picture is about halfway in. The running slide must be replaced, not
  // queued, so that the second picture ends in front at 0 and the other view is hidden.
  image.StartTransition(pictures::kStepDown);
  Wait(500ms);
  EXPECT_EQ(front.GetX(), 0);
  EXPECT_EQ(front.GetImageInfo(), LoadImageByReference(pictures::kStepDown));
  EXPECT_FALSE(front.GetNextSibling()->IsVisible());
}

TEST_F(Display, AToggleShowsItsSelectionUnderTheFocusAndThePointer) {
  using namespace pictures;
  auto& toggle =
      Show<CStateToggleWidget>({Frame(100, 100, 24, 24), Image(kSlowFan0), Image(Look::kHovered, kSlowFan1),
                                Image(Look::kFocused, kSlowFan2), Image(Look::kHoveredFocused, kSlowFan3)},
                               VALUE_KIND_NONE, {});
  const CView& picture = *toggle.GetContentView();
  Press(Key::Enter);
  // Enter is only reported; the toggle does not select itself and shows its focused picture.
  EXPECT_EQ(picture.GetImageInfo(), LoadImageByReference(kSlowFan2));
  toggle.SetSelected(true);
  // A selected toggle borrows the hovered picture, so the focus is shown by the sibling view
  // instead. With pointer and focus together it shows the combined one.
  EXPECT_EQ(picture.GetImageInfo(), LoadImageByReference(kSlowFan1));
  EXPECT_TRUE(picture.GetNextSibling()->IsImageShown());
  Click(toggle.GetView());
  EXPECT_EQ(picture.GetImageInfo(), LoadImageByReference(kSlowFan3));

  toggle.SetState(WidgetState::kDisabled);
  Click(toggle.GetView());
  EXPECT_EQ(picture.GetImageInfo(), LoadImageByReference(kSlowFan1));
  EXPECT_EQ(Activations().size(), 2u);
}

TEST_F(Display, ADialTurnsItsNeedleAndSurvivesAnEmptyRange) {
  auto& dial = Show<CDialGaugeWidget>({Frame(0, 0, 200, 200), DialAngles(0, 270)}, VALUE_KIND_U16, 450);
  EXPECT_EQ(dial.GetLabelView().GetFirstChild()->GetRotation(), 225);
  // Start and end are equal, so the needle has no range to turn in; the value must still be drawn.
  dial.ApplyProperties({DialAngles(30, 30)});
  Settle();
  EXPECT_TRUE(FindText("450"));
}

// Stands in for the firmware's keyboard. The protocol is a table of plain function pointers, so
// the functions are static and the position they share is static too. Entries not set in the
// constructor are null.
struct GreenKeyboard : ON_SCREEN_KEYBOARD_PROTOCOL {
  static constexpr uint32_t kWidth = 400, kHeight = 200;
  static inline Point position = {100, 300};

  GreenKeyboard() : ON_SCREEN_KEYBOARD_PROTOCOL{} {
    KeyboardGetSize = GetSize;
    KeyboardGetPosition = GetPosition;
    KeyboardSetPosition = SetPosition;
    KeyboardGetPixels = GetPixels;
  }
  static EFI_STATUS EFIAPI GetSize(This, uint32_t* width, uint32_t* height) {
    *width = kWidth;
    *height = kHeight;
    return EFI_SUCCESS;
  }
  static EFI_STATUS EFIAPI GetPosition(This, uint32_t, uint32_t* x, uint32_t* y) {
    *x = position.x;
    *y = position.y;
    return EFI_SUCCESS;
  }
  static EFI_STATUS EFIAPI SetPosition(This, uint32_t, uint32_t x, uint32_t y) {
    position = {static_cast<int>(x), static_cast<int>(y)};
    return EFI_SUCCESS;
  }
  static EFI_STATUS EFIAPI GetPixels(This, void** pixels) {
    // The caller supplies the buffer, which must hold all 400 * 200 pixels.
    std::fill_n(static_cast<uint32_t*>(*pixels), kWidth * kHeight, 0xff00ff00);
    return EFI_SUCCESS;
  }
};

TEST_F(Display, TheKeyboardIsDraggedByItsBarOnlyAndStaysOnTheScreen) {
  GreenKeyboard keyboard;
  content.Add<CKeyboardHostWidget>(&keyboard).UpdateFromKeyboard();
  // Starts on the keys, 100 pixels below the keyboard's top edge, and so must not move it.
  Drag({200, 400}, {300, 500});
  EXPECT_EQ(keyboard.position, (Point{100, 300}));
  Drag({200, 280}, {20, 700});
  // The bar lies above the keys. The drag asks for 100 - 180 and 300 + 420, which is held to 2
  // pixels from the left and, with a height of 200, 2 from the bottom of 768.
  EXPECT_EQ(keyboard.position, (Point{2, 566}));
  // The last pixel of the moved keyboard: 2 + 399 and 566 + 199.
  EXPECT_EQ(PixelAt({401, 765}), 0x00ff00u);
}

}  // namespace
}  // namespace ui
