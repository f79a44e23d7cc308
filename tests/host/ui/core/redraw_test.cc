// Whatever happens to the views, the screen equals a drawing of them from scratch.
#include <random>

#include "SkCanvas.h"
#include "tests/host/ui/core/probe.h"
#include "tests/support/ui_fixture.h"
#include "ui/core/compositor.h"
#include "ui/core/skia_geometry.h"

namespace ui {
namespace {

constexpr Size kScreen = {160, 120};
// Four rows of five factors, one row for each resulting channel. The first row takes the third
// channel and the third row takes the first, while green and alpha stay as they are.
constexpr ColourMatrix kSwapRedAndBlue = {0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0};

// Used by the probes and by DrawNaively alike, so a difference between the screens cannot come
// from the shape itself. It draws from the origin of the view's own layer.
void PaintBlob(SkCanvas& canvas, const CView& view) {
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setColor(view.GetForegroundColor());
  canvas.drawOval(ToSkRect(Rect::At({}, view.GetSize()).Inset(3, 5)), paint);
}

// Draws the plainest way there is: every view, back to front, with no cache and nothing skipped.
void DrawNaively(SkCanvas& screen, const CView& view, int alpha) {
  const Rect bounds = view.GetBounds();
  if (!view.IsVisible() || !view.IsOnScreen()) return;
  // Alpha multiplies down the tree, so half inside half shows a quarter. The product is handed to
  // the children below.
  alpha = alpha * view.GetAlpha() / kOpaque;

  SkBitmap layer;
  layer.allocN32Pixels(bounds.width, bounds.height);
  layer.eraseColor(view.GetBackgroundColor());
  SkCanvas canvas(layer);
  // A listener marks the views that were added as probes; the others show their background only.
  if (view.GetListener()) PaintBlob(canvas, view);

  // Undoes the clip on return, after the children are drawn. Without it the clip would also cut
  // the siblings that follow.
  const SkAutoCanvasRestore restore(&screen, true);
  if (view.GetClipChildren()) screen.clipRect(ToSkRect(bounds));
  SkPaint paint;
  paint.setAlpha(alpha);
  // The bounds serve as screen coordinates at each depth, so the canvas is not translated for the
  // children.
  screen.drawBitmap(layer, bounds.x, bounds.y, &paint);
  for (const CView& child : view.Children()) DrawNaively(screen, child, alpha);
}

class Redraw : public FirmwareTest {
 protected:
  Redraw() {
    firmware.display.SetModes({{kScreen.width, kScreen.height}});
    EXPECT_EQ(GetUiScreen().Open(), EFI_SUCCESS);
    // DrawNaively knows nothing of the cursor, so it must not be on the screen.
    GetUiScreen().GetCursor().GetView().SetVisible(false);
  }
  ~Redraw() override { GetUiScreen().Close(); }

  static CView& Content() { return GetUiScreen().GetContentView(); }
  int Roll(int low, int high) { return std::uniform_int_distribution(low, high)(random_); }
  // The ranges reach past the upper and left edges, and with the larger sizes past the others too.
  Point AnyPlace() { return {Roll(-40, 110), Roll(-30, 80)}; }
  // One roll in ten gives a view larger than the screen of 160 by 120. The others may have no
  // width or height at all.
  Size AnySize() { return Roll(0, 9) ? Size{Roll(0, 90), Roll(0, 70)} : Size{300, 250}; }

  Colour AnyColour() {
    // Transparent, translucent and opaque come up equally often, because what may be skipped
    // beneath a view depends on which it is.
    constexpr Colour kAlphas[] = {0, 0x60000000, kBlack};
    return kAlphas[Roll(0, 2)] | Roll(0, 0xFFFFFF);
  }

  void AddTo(CView& parent) {
    CView* view = nullptr;
    if (Roll(0, 1)) {
      view = &parent.AddChild();
    } else {
      Probe& probe = parent.Add<Probe>("blob");
      probe.paint = [&probe](CLayer& layer) { PaintBlob(layer.canvas(), probe.view); };
      view = &probe.view;
    }
    view->SetFrame(Rect::At(AnyPlace(), AnySize()));
    view->SetBackgroundColor(AnyColour());
    view->SetForegroundColor(AnyColour());
    // Held weakly, because removing one view can take the views below it along. Their entries then
    // turn null, and ChangeSomething erases them before it picks again.
    views_.emplace_back(view);
  }

  void ChangeSomething(bool with_effects) {
    std::erase(views_, nullptr);
    // Until twelve views live, each change adds one, at the top or below another view, so that
    // later changes have a tree to work on.
    if (views_.size() < 12) return AddTo(views_.empty() || Roll(0, 1) ? Content() : AnyView());

    CView& view = AnyView();
    // Cases 12 to 14 are the effects that DrawNaively cannot draw; 14 lands in the default branch.
    switch (Roll(0, with_effects ? 14 : 11)) {
      case 0:
        return AddTo(view);
      case 1:
        return view.GetParent()->RemoveChild(view);
      case 2:
        return view.SetPosition(AnyPlace());
      case 3:
        return view.SetX(view.GetX() + Roll(-9, 9));
      case 4:
        return view.SetSize(AnySize());
      case 5:
        return view.SetVisible(Roll(0, 3));
      case 6:
        // The range beyond both ends makes the extremes frequent: of 451 rolls, 51 give 0 and 146
        // give 255.
        return view.SetAlpha(std::clamp(Roll(-50, 400), 0, 255));
      case 7:
        return view.SetBackgroundColor(AnyColour());
      case 8:
        return view.SetForegroundColor(AnyColour());
      case 9:
        return view.SetClipChildren(Roll(0, 1));
      case 10:
        return view.BringToFront();
      case 11:
        return view.SendToBack();
      case 12:
        // The first factor is 0 half of the time, which sets the view upright again.
        return view.SetRotation(Roll(0, 1) * Roll(-180, 180));
      case 13:
        return view.SetRotationPivot(AnyPlace());
      default:
        return view.SetColorMatrix(Roll(0, 1) ? std::optional(kSwapRedAndBlue) : std::nullopt);
    }
  }

  void PlayFrame(bool with_effects) {
    // Several changes share one update, so their damage has to be merged correctly.
    for (int changes = Roll(1, 4); changes > 0; --changes) ChangeSomething(with_effects);
    GetCompositor().Update();
  }

  static void RepaintAll(CView& view) {
    view.SetNeedsRender();
    for (CView& child : view.Children()) RepaintAll(child);
  }

 private:
  CView& AnyView() { return *views_[Roll(0, static_cast<int>(views_.size()) - 1)]; }

  fake::Mouse mouse_;
  // Starts from the default seed, so the same build rolls the same changes on each run and a
  // failing frame number can be reached again.
  std::mt19937 random_;
  std::vector<WeakView> views_;
};

TEST_F(Redraw, ScreenEqualsAFullRedraw) {
  for (int frame = 0; frame < 1200; ++frame) {
    PlayFrame(/*with_effects=*/true);
    // A copy, because the next update draws over the display.
    const auto patched = firmware.display.Pixels();
    if (frame % 10 == 0) RepaintAll(Content());  // Seldom, so that caches get the time to go stale.
    // The first update drew only what it took for changed; this one has to draw the whole screen,
    // and both must agree exactly.
    GetCompositor().InvalidateScreen();
    GetCompositor().Update();
    ASSERT_TRUE(firmware.display.Pixels() == patched) << "frame " << frame;
  }
}

TEST_F(Redraw, SkippingLayersChangesNoPixel) {
  constexpr int kRounding = 6;  // Skia fills a colour and blends a bitmap with different arithmetic.
  SkBitmap expected;
  expected.allocN32Pixels(kScreen.width, kScreen.height);
  SkCanvas canvas(expected);

  for (int frame = 0; frame < 400; ++frame) {
    PlayFrame(/*with_effects=*/false);
    canvas.clear(kBlack);
    DrawNaively(canvas, Content(), kOpaque);

    const uint32_t* wanted = expected.getAddr32(0, 0);
    int difference = 0;
    for (const uint32_t shown : firmware.display.Pixels()) {
      // Compares the three colour bytes and leaves out the top one, which holds no colour. The
      // largest difference in the frame is what counts.
      for (const int shift : {0, 8, 16}) {
        difference = std::max(difference, std::abs(uint8_t(shown >> shift) - uint8_t(*wanted >> shift)));
      }
      ++wanted;
    }
    ASSERT_LE(difference, kRounding) << "frame " << frame;
  }
}

}  // namespace
}  // namespace ui
