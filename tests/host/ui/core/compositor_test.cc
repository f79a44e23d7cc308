/*
 * Checks what the compositor puts on the fake display and what it costs in copied pixels, paints
 * and memory. The fixture settles the screen, then a test changes views and reads single pixels,
 * whole snapshots or counters. Several tests walk through a table of changes in which a row starts
 * from the state that the row before it left, so the order of the rows matters. The larger ones
 * then have the whole screen composed afresh and expect the same pixels. The last fixture opens
 * the screen itself, to check how a display mode is chosen and scaled.
 */
#include "ui/core/compositor.h"

#include <algorithm>
#include <ranges>

#include "SkCanvas.h"
#include "tests/host/ui/core/probe.h"
#include "tests/support/ui_fixture.h"
#include "ui/containers/scroll_view.h"
#include "ui/core/screen_store.h"
#include "ui/text/text_label.h"

// The address sanitizer's own interface.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*on_malloc)(const volatile void*, size_t),
                                                         void (*on_free)(const volatile void*));

namespace ui {
namespace {

constexpr Colour kRed = 0xFFFF0000;
constexpr Colour kBlue = 0xFF0000FF;

size_t allocations = 0;
size_t allocated_bytes = 0;

// Nothing here takes the hooks out or sets the totals back, so the counters run on from the first
// call. Call it after the setup whose allocations should not count.
void CountAllocations() {
  __sanitizer_install_malloc_and_free_hooks(
      [](const volatile void*, size_t size) {
        ++allocations;
        allocated_bytes += size;
      },
      [](const volatile void*) {});
}

// The square is in the canvas's own units: in a view scaled by 2, x 30 lands at 60 and the square
// is 20 wide.
void FillCorner(CLayer& layer, Colour colour, int x) {
  SkPaint paint;
  paint.setColor(colour);
  layer.canvas().drawRect(SkRect::MakeXYWH(x, 0, 10, 10), paint);
}

class Compositor : public UiTest {
 protected:
  Compositor() { Settle(); }

  // The first settle flushes what is still pending, so that only the change is counted. The
  // counters keep their values afterwards, and a caller may go on to read blt_count.
  size_t PixelsCopiedBy(const std::function<void()>& change) {
    Settle();
    firmware.display.blt_pixels = firmware.display.blt_count = 0;
    change();
    Settle();
    return firmware.display.blt_pixels;
  }
};

TEST_F(Compositor, IdleLoopNeitherCopiesNorAllocates) {
  AddView(content, {0, 0, 300, 300}, kRed);
  EXPECT_EQ(PixelsCopiedBy([] {}), 0u);
  // The hooks go in once the view has been drawn, so its own setup is not counted as work of the
  // idle loop.
  CountAllocations();
  Wait(1s);
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(firmware.display.blt_count, 0u);
}

TEST_F(Compositor, PlainAndEmptyViewsTakeNoPixelMemory) {
  CountAllocations();
  AddView(content, content.GetBounds(), kRed);
  content.Add<Probe>("draws nothing", content.GetBounds());
  EXPECT_EQ(PixelAt({5, 5}), 0xFF0000u);
  // One layer of the screen's size would take 1024 * 768 * 4 = 3,145,728 bytes, so even one would
  // break this limit.
  EXPECT_LT(allocated_bytes, 100'000u);
}

TEST_F(Compositor, CopiesOnlyWhatChangedUpToFortyRectangles) {
  CView& box = AddView(content, {0, 0, 10, 10}, kRed);
  // The old and new places overlap and are copied as one, 4 + 10 = 14 wide. Moved off the screen,
  // only the old 10 by 10 is copied; moved from one unseen place to another, nothing is.
  EXPECT_EQ(PixelsCopiedBy([&] { box.SetX(4); }), 14u * 10);
  EXPECT_EQ(PixelsCopiedBy([&] { box.SetX(-500); }), 10u * 10);
  EXPECT_EQ(PixelsCopiedBy([&] { box.SetX(-400); }), 0u);

  // A free pixel is left between the dots, so their rectangles do not touch and cannot be joined.
  // Forty are copied one by one; with forty-one the whole screen is copied instead.
  const auto add_dots = [&](int count) {
    for (int i = 0; i < count; ++i) AddView(content, {2 * i, 50, 1, 1}, kBlue);
  };
  EXPECT_EQ(PixelsCopiedBy([&] { add_dots(40); }), 40u);
  EXPECT_EQ(PixelsCopiedBy([&] { add_dots(41); }), 1024u * 768);
}

TEST_F(Compositor, FadingAndMovingCostNoRepaint) {
  CView& parent = AddView(content, {0, 0, 100, 100});
  Probe& probe = parent.Add<Probe>("probe", Rect{0, 0, 50, 50});
  probe.view.SetBackgroundColor(kWhite);
  Settle();
  parent.SetAlpha(128);
  probe.view.SetAlpha(128);
  parent.SetX(10);
  // White is halved twice, 255 to 128 to 64, which is 0x40. The single paint shows that both
  // alphas and the move were applied to the finished layer.
  EXPECT_EQ(PixelAt({20, 20}), 0x404040u);
  EXPECT_EQ(probe.paints, 1);
}

// Plain views laid over a plain one, each faded or translucent, then one that covers only part of them.
TEST_F(Compositor, PlainViewsOverAPlainOneShowWhatBlendingThemGives) {
  const struct {
    Colour colour;
    uint8_t alpha;
    Rect frame;
  } layers[] = {
      {0xFF1F2021, kOpaque, {0, 0, 301, 20}}, {0xFF2B2C2D, 180, {0, 0, 301, 20}},
      {0x507F0000, 77, {0, 0, 301, 20}},      {0xFFFFFFFF, 1, {0, 0, 301, 20}},
      {0xC0336699, kOpaque, {10, 0, 50, 20}}, {0xFFFF0000, 100, {0, 0, 301, 20}},
  };
  SkBitmap expected;
  expected.allocN32Pixels(301, 20);
  SkCanvas canvas(expected);
  for (const auto& [colour, alpha, frame] : layers) {
    AddView(content, frame, colour).SetAlpha(alpha);
    SkPaint paint;
    // The view's alpha is folded into the colour's with whole numbers: 0x50 is 80, and 80 * 77 /
    // 255 gives 24.
    paint.setColor(SkColorSetA(colour, SkColorGetA(colour) * alpha / kOpaque));
    canvas.drawRect(SkRect::MakeXYWH(frame.x, frame.y, frame.width, frame.height), paint);
  }
  Settle();
  // The samples lie on both sides of the partial view's edges at 10 and 60, and at the end of a
  // row whose length of 301 is odd.
  for (const int x : {0, 1, 5, 9, 10, 11, 30, 59, 60, 61, 150, 298, 299, 300}) {
    EXPECT_EQ(PixelAt({x, 10}), *expected.getAddr32(x, 10) & 0xFFFFFF) << x;
  }
}

// A layer of smoothed, translucent shapes over a plain view, blended as Skia blends them, to the bit.
TEST_F(Compositor, ALayerOverAPlainOneShowsWhatSkiaBlendingGives) {
  constexpr Colour kUnder = 0xFF2B2C2D;
  const auto draw = [](SkCanvas& canvas) {
    SkPaint paint;
    paint.setAntiAlias(true);
    // The circles are 36 across and 25 apart, so their smoothed edges also blend with each other
    // inside the layer.
    for (const Colour colour : {0x80FF0037u, 0x33FFFFFFu, 0xFF3366CCu, 0x01FFFFFFu}) {
      paint.setColor(colour);
      canvas.drawCircle(30, 20, 18, paint);
      canvas.translate(25, 3);
    }
  };
  AddView(content, {0, 0, 200, 50}, kUnder);
  content.Add<Probe>("shapes", Rect{10, 5, 150, 40}).paint = [&](CLayer& layer) { draw(layer.canvas()); };
  SkBitmap expected;
  expected.allocN32Pixels(200, 50);
  expected.eraseColor(kUnder);
  // The shapes go through a transparent bitmap first, as they do through a layer. Drawn straight
  // onto the background, they would be rounded at other steps and could differ in the last bit.
  SkBitmap shapes;
  shapes.allocN32Pixels(150, 40);
  shapes.eraseColor(kTransparent);
  SkCanvas shapes_canvas(shapes);
  draw(shapes_canvas);
  SkCanvas(expected).drawBitmap(shapes, 10, 5);
  Settle();
  int different = 0;
  for (int y = 0; y < 50; ++y) {
    for (int x = 0; x < 200; ++x) different += PixelAt({x, y}) != (*expected.getAddr32(x, y) & 0xFFFFFF);
  }
  EXPECT_EQ(different, 0);
}

// What composing takes a subtree's area to be, worked out afresh.
Rect FreshArea(const CView& view) {
  if (view.GetRotation()) return view.GetSubtreeArea();  // All of the plane.
  // The ink is in the layer's coordinates, so it is moved to where the view lies before the
  // children's areas are joined to it. The clip comes last because it cuts that whole union.
  Rect area = view.GetLayer().ink().Moved(view.GetBounds().origin());
  for (const CView& child : view.Children()) {
    if (child.IsVisible()) area = area.Union(FreshArea(child));
  }
  return view.GetClipChildren() ? area.Intersection(view.GetBounds()) : area;
}

// Each view keeps its subtree's area from one composition to the next, so that a part of the screen far
// from it passes it over: every change that moves, grows, shows or hides a layer must make it forget.
TEST_F(Compositor, AKeptSubtreeAreaFollowsEveryChangeBelowIt) {
  CView& group = AddView(content, {600, 400, 200, 200});
  CView& clipper = AddView(group, {0, 0, 100, 100});
  CView& box = AddView(clipper, {10, 10, 20, 20}, kRed);
  CView& hidden = AddView(clipper, {50, 50, 20, 20}, kBlue);
  hidden.SetVisible(false);
  Probe& probe = group.Add<Probe>("probe", Rect{150, 150, 40, 40});
  // The view cannot see this variable change, so whoever alters it must also ask for a render.
  Rect drawn = {0, 0, 10, 10};
  probe.paint = [&](CLayer& layer) {
    SkPaint paint;
    paint.setColor(kWhite);
    layer.canvas().drawRect(SkRect::MakeXYWH(drawn.x, drawn.y, drawn.width, drawn.height), paint);
  };

  // An empty point means that no pixel is checked for that row. After the first two, the group is
  // at (100, 100) and the box at (40, 40) in it, so red is looked for at (145, 145); with the box
  // at x 150, at (255, 145).
  const struct {
    const char* change;
    std::function<void()> make;
    Point shows_red;
  } changes[] = {
      {"box moves",
       [&] {
         box.SetPosition({40, 40});
       },
       {645, 445}},
      {"ancestor moves",
       [&] {
         group.SetPosition({100, 100});
       },
       {145, 145}},
      {"box leaves the clip", [&] { box.SetX(150); }, {0, 0}},
      {"clip is lifted", [&] { clipper.SetClipChildren(false); }, {255, 145}},
      {"clip is set", [&] { clipper.SetClipChildren(true); }, {0, 0}},
      {"clip grows", [&] { clipper.SetWidth(200); }, {255, 145}},
      {"box is hidden", [&] { box.SetVisible(false); }, {0, 0}},
      {"box is shown", [&] { box.SetVisible(true); }, {255, 145}},
      {"blue is shown", [&] { hidden.SetVisible(true); }, {255, 145}},
      {"ink grows",
       [&] {
         drawn = {0, 0, 40, 40}, probe.view.SetNeedsRender();
       },
       {255, 145}},
      {"child added",
       [&] {
         AddView(clipper, {0, 90, 10, 10}, kRed);
       },
       {105, 195}},
      {"child removed", [&] { clipper.RemoveChild(box); }, {105, 195}},
      {"turned", [&] { clipper.SetRotation(180); }, {0, 0}},
      {"turned back", [&] { clipper.SetRotation(0); }, {105, 195}},
  };
  for (const auto& [change, make, shows_red] : changes) {
    SCOPED_TRACE(change);
    make();
    Settle();
    for (const CView* view : {&content, &group, &clipper, &probe.view}) {
      // The kept area may be larger than the fresh one but not smaller: what lies outside it would
      // be passed over and stay wrong on the screen.
      EXPECT_TRUE(view->GetSubtreeArea().Contains(FreshArea(*view)));
    }
    if (shows_red != Point{}) {
      EXPECT_EQ(PixelAt(shows_red), 0xFF0000u);
    }
  }
}

// Content that scrolls in its window has what the window showed moved with it on the screen, and only the
// rest composed. Whatever else changes in the same pass, before the move or after it, the screen must be
// what composing all of it afresh gives.
TEST_F(Compositor, AScrolledWindowShowsWhatComposingItAfreshGives) {
  Probe& backdrop = content.Add<Probe>("backdrop", Rect{0, 0, 700, 600});
  // The stripes change colour every 3 rows, so a part moved by the wrong distance does not match
  // its surroundings.
  backdrop.paint = [](CLayer& layer) {
    SkPaint paint;
    for (int y = 0; y < 600; y += 3) {
      paint.setColor(SkColorSetRGB(y / 3, 40, 200 - y / 3));
      layer.canvas().drawRect(SkRect::MakeXYWH(0, y, 700, 3), paint);
    }
  };
  CView& page = AddView(content, {100, 100, 500, 400}, 0xFF202830);
  CView& under = AddView(page, {250, 60, 40, 300}, 0xFF30C040);  // Beside and under the window.
  // The window is 200 high over a list of 700. Moves of less than 200 leave something on the
  // screen that can be shifted; the one from -22 to -450 leaves nothing.
  CScrollView& window = page.Add<CScrollView>(Axes::kVertical);
  window.GetView().SetFrame({20, 20, 300, 200});
  CView& list = window.GetContent();
  list.SetFrame({0, 0, 300, 700});
  std::vector<Probe*> rows;
  for (int i = 0; i < 14; ++i) {
    Probe& row = list.Add<Probe>("row", Rect{0, 50 * i, 280, 40});
    // The capture refers to the probe itself, not to the loop's local name, so it stays valid
    // after the iteration ends.
    row.paint = [&row, i](CLayer& layer) {
      SkPaint paint;
      paint.setAntiAlias(true);
      // The alpha depends on whether the number of paints is odd, so a repainted row looks
      // different from its old pixels. The largest value is 90 + 130 + 20 = 240, within a byte.
      paint.setColor(SkColorSetARGB(90 + 10 * i + 20 * (row.paints % 2), 255, 200 - 10 * i, 40));
      layer.canvas().drawCircle(20 + 15 * i, 20, 18, paint);
    };
    rows.push_back(&row);
  }
  AddView(list, {0, 345, 300, 30}, 0xFF5060A0);  // It covers what lies under it.
  // Shown straight from its pixels when it alone has changed, so that the composed screen lacks them.
  Probe& picture = list.Add<Probe>("picture", Rect{0, 380, 300, 40});
  picture.paint = [&picture](CLayer& layer) {
    SkPaint paint;
    for (int x = 0; x < 300; x += 4) {
      paint.setColor(SkColorSetRGB(x / 2, picture.paints * 40 % 256, 90));
      layer.OpaqueCanvas().drawRect(SkRect::MakeXYWH(x, 0, 4, 40), paint);
    }
  };
  CView& over = AddView(page, {280, 120, 60, 30}, 0x80FF0000);  // Over the window's edge.
  Probe& turned = list.Add<Probe>("turned", Rect{100, 600, 40, 40});
  turned.view.SetBackgroundColor(0xFF808080);

  const struct {
    const char* change;
    std::function<void()> make;
  } changes[] = {
      {"scrolls up", [&] { list.SetY(-13); }},
      {"scrolls down", [&] { list.SetY(-5); }},
      {"scrolls over the opaque row", [&] { list.SetY(-170); }},
      {"scrolls back from under it", [&] { list.SetY(-150); }},
      {"scrolls to the picture", [&] { list.SetY(-250); }},
      {"scrolls the picture that was last shown straight from its pixels",
       [&] {
         // The picture is settled alone first, so the scroll starts from a composed screen that
         // has not received its new pixels.
         picture.view.SetNeedsRender();
         Settle();
         list.SetY(-240);
       }},
      {"a row moves, then it scrolls",
       [&] {
         // This row and the next make the same two kinds of change in opposite order, since the
         // shift must be right whether the other change comes before or after it.
         rows[4]->view.SetX(30);
         list.SetY(-140);
       }},
      {"it scrolls, then a row moves",
       [&] {
         list.SetY(-120);
         rows[5]->view.SetX(25);
       }},
      {"a row is hidden as it scrolls",
       [&] {
         rows[3]->view.SetVisible(false);
         list.SetY(-100);
       }},
      {"a row is repainted as it scrolls",
       [&] {
         list.SetY(-90);
         rows[2]->view.SetNeedsRender();
       }},
      {"the view over it moves as it scrolls",
       [&] {
         over.SetY(over.GetY() + 7);
         list.SetY(-80);
       }},
      {"the view under it is hidden as it scrolls",
       [&] {
         under.SetVisible(false);
         list.SetY(-70);
       }},
      {"the page under it changes its colour as it scrolls",
       [&] {
         page.SetBackgroundColor(0xFF302820);
         list.SetY(-60);
       }},
      {"the window moves as it scrolls",
       [&] {
         page.SetX(90);
         list.SetY(-50);
       }},
      {"it fades as it scrolls",
       [&] {
         list.SetAlpha(160);
         list.SetY(-40);
       }},
      {"scrolls twice in a pass",
       [&] {
         // Both moves fall into one composition, so what is shown has to be shifted by 18, from
         // -40 to -22, and not by the last step of 8. The row below ends where it began.
         list.SetY(-30);
         list.SetY(-22);
       }},
      {"scrolls and comes back", [&] { list.SetY(-2), list.SetY(-22); }},
      {"scrolls further than the window", [&] { list.SetY(-450); }},
      {"the page turns translucent as it scrolls",
       [&] {
         page.SetBackgroundColor(0x80202830);
         list.SetY(-420);
       }},
      {"scrolls over the translucent page", [&] { list.SetY(-410); }},
      {"the page goes as it scrolls",
       [&] {
         page.SetBackgroundColor(kTransparent);
         list.SetY(-400);
       }},
      {"scrolls over what was under the page", [&] { list.SetY(-390); }},
      {"scrolls with a row that turns in sight",
       [&] {
         page.SetBackgroundColor(0xFF202830);
         turned.view.SetRotation(30);
         // At -440 the turned row lies from 160 to 200 in the window, so its corners cross the
         // lower edge.
         list.SetY(-440);
       }},
      {"scrolls with a turned row in sight", [&] { list.SetY(-430); }},
  };
  Settle();
  for (const auto& [change, make] : changes) {
    SCOPED_TRACE(change);
    make();
    Settle();
    const std::vector<uint32_t> shown = firmware.display.Pixels();
    const std::span<const uint32_t> composed = GetCompositor().GetPixels();
    // GetPixels gives a view of the compositor's own pixels, which the next pass overwrites, so
    // they are copied before the screen is invalidated.
    const std::vector<uint32_t> kept(composed.begin(), composed.end());
    GetCompositor().InvalidateScreen();
    Settle();
    EXPECT_TRUE(firmware.display.Pixels() == shown);
    const std::span<const uint32_t> fresh = GetCompositor().GetPixels();
    // The composed screen is compared as well as the display: an error there could stay unseen
    // until a later scroll moves it into sight.
    EXPECT_TRUE(std::ranges::equal(fresh, kept));
  }
}

// A change has the part of the screen composed again that the subtree showed before it and shows after
// it, whatever clips, turns, fades or hides it from above: the screen equals one composed from scratch.
TEST_F(Compositor, AChangeRecomposesAllThatItsSubtreeShowedAndShows) {
  CView& clipper = AddView(content, {100, 100, 200, 200}, kBlue);
  clipper.SetClipChildren(true);
  CView& holder = AddView(clipper, {20, 20, 50, 50});
  CView& box = AddView(holder, {10, 10, 30, 30}, kRed);
  CView& wide = AddView(holder, {60, 0, 90, 10}, kWhite);  // Beyond its parent, which does not clip.
  CView& turner = AddView(content, {500, 300, 100, 20});
  CView& needle = AddView(turner, {0, 0, 100, 20}, kRed);
  CView& fader = AddView(content, {400, 100, 80, 80});
  CView& faded = AddView(fader, {10, 10, 40, 40}, kWhite);
  CView& anchor = AddView(content, {700, 500, 10, 10});
  CView& follower = AddView(content, {5, 5, 20, 20}, kRed);
  // The follower is a child of the content but is placed from the anchor, so a move of the anchor
  // must also recompose an area that is not in the anchor's own subtree.
  follower.SetOrigin(&anchor);

  // Some changes are made while nothing can be seen: the faded child moves while its parent's
  // alpha is 0, and again while the parent is hidden. Its new place must be right once the parent
  // returns.
  const struct {
    const char* change;
    std::function<void()> make;
  } changes[] = {
      {"a child moves partly out of the clip",
       [&] {
         // In the clipper the box now spans 170 to 200 across and 180 to 210 down, so its last ten
         // rows are cut off at 200.
         box.SetPosition({150, 160});
       }},
      {"its parent moves",
       [&] {
         // This takes the box to y 260 in the clipper, out of sight, while the white strip stays
         // partly visible: the old area has to be cleared although the box shows nowhere new.
         holder.SetPosition({-10, 100});
       }},
      {"ink beyond the parent moves", [&] { wide.SetX(20); }},
      {"the clipping view shrinks",
       [&] {
         clipper.SetSize({120, 120});
       }},
      {"a turned view's child moves", [&] { turner.SetRotation(90), Settle(), needle.SetX(30); }},
      {"it grows",
       [&] {
         needle.SetSize({60, 40});
       }},
      {"the turn is undone", [&] { turner.SetRotation(0); }},
      {"an ancestor fades away", [&] { fader.SetAlpha(0); }},
      {"a child of the faded one moves", [&] { faded.SetX(30); }},
      {"the ancestor comes back", [&] { fader.SetAlpha(200); }},
      {"it is hidden", [&] { fader.SetVisible(false); }},
      {"its child moves while hidden", [&] { faded.SetX(0); }},
      {"it is shown", [&] { fader.SetVisible(true); }},
      {"the view that another follows moves",
       [&] {
         anchor.SetPosition({600, 600});
       }},
      {"the follower moves", [&] { follower.SetX(50); }},
  };
  for (const auto& [change, make] : changes) {
    SCOPED_TRACE(change);
    make();
    Settle();
    const std::vector<uint32_t> shown = firmware.display.Pixels();
    GetCompositor().InvalidateScreen();
    Settle();
    EXPECT_TRUE(firmware.display.Pixels() == shown);
  }
}

// Each view is asked in turn, so that no layer painted earlier is reused in the screen that serves
// as the reference.
void RepaintAll(CView& view) {
  view.SetNeedsRender();
  for (CView& child : view.Children()) RepaintAll(child);
}

// A label drawn into the layer of the row that it lies on leaves no layer of its own, so every change to it,
// or to what lies between it and the row, must repaint the row: the screen after each change must be the one
// that painting and composing everything afresh gives.
TEST_F(Compositor, ALabelDrawnIntoItsRowFollowsEveryChangeToIt) {
  CView& group = AddView(content, {100, 100, 400, 200});
  const CView* focused = nullptr;
  const auto add_row = [&](const char* name, int y) -> Probe& {
    Probe& row = group.Add<Probe>(name, Rect{0, y, 300, 40});
    // The probe is captured by reference and belongs to the view tree, so the callback outlives
    // add_row. The variable `focused` must outlive it too, as it is read at each paint.
    row.paint = [&row, &focused](CLayer& layer) {
      SkPaint paint;
      paint.setAntiAlias(true);
      paint.setColor(focused == &row.view ? 0x80FF0037 : 0x33FFFFFF);
      layer.canvas().drawRoundRect(SkRect::MakeIWH(300, 40), 5, 5, paint);
    };
    return row;
  };
  Probe& row = add_row("row", 0);
  Probe& other = add_row("other", 50);
  CView& inner = AddView(row.view, {10, 0, 200, 40});
  inner.SetClipChildren(true);
  CTextLabel& prompt = inner.Add<CTextLabel>();
  prompt.GetView().SetFrame({0, 8, 200, 24});
  prompt.SetText(u"Fan Speed");
  CTextLabel& value = row.view.Add<CTextLabel>();
  value.GetView().SetFrame({220, 8, 70, 24});
  value.SetText(u"Auto");
  CView& badge = AddView(row.view, {280, 30, 30, 20}, 0xFF00FF00);  // Drawn over the row, beyond its ink.
  for (Probe* each : {&row, &other}) {
    // Focus repaints the row and turns its labels white in one event, so host and label change in
    // the same pass. The prompt is cyan by then, from an earlier change, so a label left as it was
    // would show.
    each->react = [&, each](const std::string& event) {
      if (event != "focus" && event != "blur") return;
      focused = event == "focus" ? &each->view : nullptr;
      each->view.SetNeedsRender();
      for (CTextLabel* label : {&prompt, &value}) {
        if (row.view.IsAncestorOf(label->GetView())) label->GetView().SetForegroundColor(kWhite);
      }
    };
  }
  Settle();
  // The table below proves something only if the labels really are drawn into the row, so the test
  // stops here if they are not.
  ASSERT_EQ(prompt.GetView().GetInkHost(), &row.view);
  ASSERT_EQ(value.GetView().GetInkHost(), &row.view);
  EXPECT_EQ(badge.GetInkHost(), nullptr);
  EXPECT_TRUE(prompt.GetView().GetLayer().ink().empty());

  // Whether the prompt fits decides the flag. With its holder at y 6 and the label 24 high, y 8
  // ends at 38, inside the row's 40; y 30 ends at 60, so the label needs a layer of its own.
  const struct {
    const char* change;
    std::function<void()> make;
    bool drawn_into_row;  // Afterwards, for the prompt.
  } changes[] = {
      {"text", [&] { prompt.SetText(u"Fan Speed Control"); }, true},
      {"colour", [&] { prompt.GetView().SetForegroundColor(0xFF00FFFF); }, true},
      {"font", [&] { prompt.EditStyle().font_size = 24; }, true},
      {"focus", [&] { row.Focus(); }, true},
      {"focus moves on", [&] { other.Focus(); }, true},
      {"hidden", [&] { prompt.GetView().SetVisible(false); }, true},
      {"shown", [&] { prompt.GetView().SetVisible(true); }, true},
      {"moved",
       [&] {
         prompt.GetView().SetPosition({30, 4});
       },
       true},
      {"resized", [&] { prompt.GetView().SetWidth(120); }, true},
      {"what holds it moves", [&] { inner.SetY(6); }, true},
      {"what holds it clips more", [&] { inner.SetWidth(60); }, true},
      {"what holds it is hidden", [&] { inner.SetVisible(false); }, false},
      {"what holds it is shown", [&] { inner.SetVisible(true); }, true},
      {"moved beyond the row", [&] { prompt.GetView().SetY(30); }, false},
      {"moved back", [&] { prompt.GetView().SetY(8); }, true},
      {"translucent", [&] { prompt.GetView().SetAlpha(128); }, false},
      {"opaque, and the row repainted",
       [&] { prompt.GetView().SetAlpha(kOpaque), row.view.SetNeedsRender(); }, true},
      {"an ancestor fades", [&] { group.SetAlpha(100); }, true},
      {"the row moves",
       [&] {
         row.view.SetPosition({20, 100});
       },
       true},
      {"a child goes before it",
       [&] {
         // The new child is drawn after the row but before the label. A label inside the row's
         // layer would come out beneath it, so the label has to leave, although the two do not
         // touch.
         AddView(row.view, {0, 0, 5, 5}, 0xFF0000FF).SendToBack();
       },
       false},
      {"that child leaves", [&] { row.view.RemoveChild(*row.view.GetFirstChild()); }, true},
      {"the other label leaves", [&] { row.view.RemoveChild(value.GetView()); }, true},
  };
  for (const auto& [change, make, drawn_into_row] : changes) {
    SCOPED_TRACE(change);
    make();
    Settle();
    const std::vector<uint32_t> shown = firmware.display.Pixels();
    // The host is read before everything is repainted, so it tells what the change itself led to.
    EXPECT_EQ(prompt.GetView().GetInkHost() == &row.view, drawn_into_row);
    RepaintAll(content);
    GetCompositor().InvalidateScreen();
    Settle();
    const std::vector<uint32_t> fresh = firmware.display.Pixels();
    // Counting the pixels that differ makes a failure say how large the damage is.
    EXPECT_EQ(std::ranges::count_if(std::views::iota(size_t{0}, shown.size()),
                                    [&](size_t i) { return shown[i] != fresh[i]; }),
              0);
  }
}

// A plain view painted again as it was copies nothing; painted otherwise, it shows the change.
TEST_F(Compositor, APlainViewPaintedAgainShowsOnlyWhatChanged) {
  AddView(content, {0, 0, 100, 100}, kBlue);
  CView& plain = AddView(content, {10, 10, 50, 50}, kRed);
  // The last two columns are needed together: translucent blue and clear both show plain blue
  // here, yet both must copy, because the view itself changed.
  const struct {
    const char* change;
    std::function<void()> make;
    bool copies;
    uint32_t shows;  // At the middle of the view.
  } changes[] = {
      {"painted again", [&] { plain.SetNeedsRender(); }, false, 0xFF0000},
      {"shown again", [&] { plain.SetVisible(true); }, false, 0xFF0000},
      {"new colour", [&] { plain.SetBackgroundColor(kWhite); }, true, 0xFFFFFF},
      {"translucent", [&] { plain.SetBackgroundColor(0x800000FF); }, true, 0x0000FF},
      {"clear", [&] { plain.SetBackgroundColor(kTransparent); }, true, 0x0000FF},
      {"red again", [&] { plain.SetBackgroundColor(kRed); }, true, 0xFF0000},
  };
  for (const auto& [change, make, copies, shows] : changes) {
    SCOPED_TRACE(change);
    EXPECT_EQ(PixelsCopiedBy(make) != 0, copies);
    EXPECT_EQ(PixelAt({35, 35}), shows);
  }
}

TEST_F(Compositor, RequestMadeDuringRenderingIsServed) {
  CView& earlier = AddView(content, {0, 0, 10, 10}, kRed);
  Probe& probe = content.Add<Probe>("probe", Rect{20, 0, 10, 10});
  probe.paint = [&](CLayer&) {
    earlier.SetBackgroundColor(kBlue);
    // Without the condition each paint would ask for another and the screen would never settle.
    // The blue set above reaches a view that lies earlier in the tree and may already have been
    // rendered in this pass.
    if (probe.paints == 1) probe.view.SetNeedsRender();
  };
  EXPECT_EQ(PixelAt({5, 5}), 0x0000FFu);
  EXPECT_EQ(probe.paints, 2);
}

TEST_F(Compositor, RotatesAboutThePivotAndAppliesTheColourMatrix) {
  CView& needle = AddView(content, {100, 100, 50, 10}, kRed);
  // The pivot is at (100, 105) on the screen. A quarter turn makes the bar run down from there,
  // over x 95 to 105 and y 105 to 155, and leaves (140, 105) bare.
  needle.SetRotationPivot({0, 5});
  needle.SetRotation(90);
  // The rows give red, green, blue and alpha. Green takes the old red, alpha stays, and red and
  // blue become 0, so red turns into green.
  needle.SetColorMatrix(ColourMatrix{0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0});
  EXPECT_EQ(PixelAt({100, 145}), 0x00FF00u);
  EXPECT_EQ(PixelAt({140, 105}), 0u);
}

TEST_F(Compositor, LayerCanBeScaledAndCanKeepItsContent) {
  Probe& probe = content.Add<Probe>("probe", Rect{0, 0, 100, 100});
  probe.paint = [&](CLayer& layer) { FillCorner(layer, kRed, 20 * (probe.paints - 1)); };
  probe.view.SetKeepLayerContent(true);
  probe.view.SetScale(2);
  Settle();
  probe.view.SetNeedsRender();
  Settle();
  // The first paint covers 0 to 20 after scaling, the second 40 to 60. The ink reaches from 0 to
  // 60 only if the first square was kept.
  EXPECT_EQ(probe.view.GetLayer().ink(), (Rect{0, 0, 60, 20}));
}

// A layer that is painted over all of it is not cleared first; what a scaled paint leaves bare must still
// show the view beneath, and a repaint must not show through what the last one left.
TEST_F(Compositor, OpaquePaintCoversOnlyWhatItReaches) {
  AddView(content, {0, 0, 100, 100}, kRed);
  Probe& probe = content.Add<Probe>("probe", Rect{0, 0, 100, 100});
  Colour fill = kBlue;
  probe.paint = [&](CLayer& layer) {
    SkPaint paint;
    paint.setColor(fill);
    layer.OpaqueCanvas().drawRect(SkRect::MakeWH(100, 100), paint);
  };
  Settle();
  EXPECT_EQ(PixelAt({95, 95}), 0x0000FFu);
  EXPECT_TRUE(probe.view.GetLayer().opaque());
  EXPECT_EQ(probe.view.GetLayer().ink(), (Rect{0, 0, 100, 100}));

  fill = kWhite;
  probe.view.SetNeedsRender();
  EXPECT_EQ(PixelAt({95, 95}), 0xFFFFFFu);

  // At half scale the same paint reaches only 50 by 50. The layer must no longer count as opaque,
  // or the red beneath would be left out at (75, 75).
  probe.view.SetScale(0.5F);
  EXPECT_EQ(PixelAt({25, 25}), 0xFFFFFFu);
  EXPECT_EQ(PixelAt({75, 75}), 0xFF0000u);
  EXPECT_FALSE(probe.view.GetLayer().opaque());
}

// Drawing over the shared picture must leave it as it was for every other view that shows it.
TEST_F(Compositor, APictureOfTheLayersSizeIsSharedUntilItIsDrawnOver) {
  SkBitmap picture;
  picture.allocPixels(SkImageInfo::MakeN32(100, 100, kOpaque_SkAlphaType));
  picture.eraseColor(kRed);
  CLayer layer;
  // The picture is offered between BeginPaint and EndPaint; whatever is drawn after it in the same
  // paint must go to a copy.
  const auto paint = [&](bool draw_over) {
    layer.BeginPaint({.size = {100, 100}});
    EXPECT_TRUE(layer.ShowOpaquePicture(picture));
    if (draw_over) FillCorner(layer, kBlue, 0);
    layer.EndPaint();
  };
  const auto shown_at = [&](int x, int y) {
    SkBitmap screen;
    screen.allocN32Pixels(100, 100);
    SkCanvas canvas(screen);
    layer.Draw(canvas, {}, SkPaint());
    return *screen.getAddr32(x, y) & 0xFFFFFF;
  };

  CountAllocations();
  paint(false);
  // A copy of the picture would take 100 * 100 * 4 = 40,000 bytes, so staying below 10,000 shows
  // that its pixels are shared.
  EXPECT_LT(allocated_bytes, 10'000u);
  EXPECT_TRUE(layer.opaque());
  EXPECT_EQ(layer.ink(), (Rect{0, 0, 100, 100}));
  EXPECT_EQ(shown_at(5, 5), 0xFF0000u);

  paint(true);
  EXPECT_EQ(shown_at(5, 5), 0x0000FFu);
  EXPECT_EQ(shown_at(50, 50), 0xFF0000u);
  EXPECT_EQ(*picture.getAddr32(5, 5) & 0xFFFFFF, 0xFF0000u);

  layer.BeginPaint({.size = {100, 50}});
  // The layer is now 50 high and the picture 100, so the picture is refused.
  EXPECT_FALSE(layer.ShowOpaquePicture(picture));
  layer.EndPaint();
}

TEST_F(Compositor, RepaintLeavesNothingOfTheLastOne) {
  AddView(content, {0, 0, 100, 100}, kRed);
  Probe& probe = content.Add<Probe>("probe", Rect{0, 0, 100, 100});
  probe.paint = [&](CLayer& layer) { FillCorner(layer, kBlue, 30 * (probe.paints - 1)); };
  probe.view.SetScale(2);
  EXPECT_EQ(PixelAt({15, 15}), 0x0000FFu);
  probe.view.SetNeedsRender();
  // The second paint draws at x 30, which is 60 to 80 on the screen, so the first square has to be
  // gone from 0 to 20.
  EXPECT_EQ(PixelAt({15, 15}), 0xFF0000u);
  EXPECT_EQ(PixelAt({65, 15}), 0x0000FFu);
}

// The ink is found from the edges inwards: a later row may widen it on either side, and a layer is opaque
// only when every one of its pixels is.
TEST_F(Compositor, InkIsTheBoxAroundEveryPixelDrawn) {
  struct Case {
    std::vector<std::pair<SkIRect, Colour>> fills;
    Rect ink;
    bool opaque;
  };
  // In the second case the fills span x 2 to 32 and y 5 to 15, hence {2, 5, 30, 10}. An alpha of 1
  // already counts as ink. In the last case one translucent pixel in the far corner is enough to
  // make the layer not opaque.
  const Case cases[] = {
      {{{SkIRect::MakeWH(40, 20), kTransparent}}, {}, false},
      {{{SkIRect::MakeXYWH(10, 5, 5, 5), kRed}, {SkIRect::MakeXYWH(2, 12, 30, 3), kBlue}},
       {2, 5, 30, 10},
       false},
      {{{SkIRect::MakeXYWH(39, 0, 1, 1), kRed}, {SkIRect::MakeXYWH(0, 19, 1, 1), kRed}},
       {0, 0, 40, 20},
       false},
      {{{SkIRect::MakeXYWH(20, 8, 1, 1), 0x01000000}}, {20, 8, 1, 1}, false},
      {{{SkIRect::MakeWH(40, 10), kRed}}, {0, 0, 40, 10}, false},
      {{{SkIRect::MakeWH(40, 20), kRed}}, {0, 0, 40, 20}, true},
      {{{SkIRect::MakeWH(40, 20), kRed}, {SkIRect::MakeXYWH(39, 19, 1, 1), 0x80FFFFFF}},
       {0, 0, 40, 20},
       false},
  };
  Probe& probe = content.Add<Probe>("probe", Rect{0, 0, 40, 20});
  for (const Case& test : cases) {
    probe.paint = [&](CLayer& layer) {
      for (const auto& [area, colour] : test.fills) {
        SkPaint paint;
        paint.setColor(colour);
        // This mode writes the colour as it is. With normal blending, the translucent pixel laid
        // over red would stay opaque and the last case would test nothing.
        paint.setXfermodeMode(SkXfermode::kSrc_Mode);
        layer.canvas().drawIRect(area, paint);
      }
    };
    probe.view.SetNeedsRender();
    Settle();
    EXPECT_EQ(probe.view.GetLayer().ink(), test.ink);
    EXPECT_EQ(probe.view.GetLayer().opaque(), test.opaque) << testing::PrintToString(test.ink);
  }
}

// What shows only an opaque picture goes to the screen straight from the layer; the composed screen, which a
// capture reads, must still hold it then.
TEST_F(Compositor, ComposedScreenHoldsWhatTheScreenShows) {
  Probe& page = content.Add<Probe>("page", content.GetBounds());
  Colour fill = kBlue;
  page.paint = [&](CLayer& layer) {
    SkPaint paint;
    paint.setColor(fill);
    layer.OpaqueCanvas().drawPaint(paint);
  };
  CView& box = AddView(page.view, {100, 100, 50, 50}, 0x80FF0000);
  const auto composed = [] {
    std::vector<uint32_t> pixels(GetCompositor().GetPixels().begin(), GetCompositor().GetPixels().end());
    // The top byte is dropped, so that only the colours are compared with those of the display.
    for (uint32_t& pixel : pixels) pixel &= 0xFFFFFF;
    return pixels;
  };
  Settle();
  ASSERT_EQ(PixelAt({10, 10}), 0x0000FFu);
  EXPECT_EQ(composed(), firmware.display.Pixels());

  // The box moves in the same pass as the page is repainted, so its old place, its new one and the
  // page must all reach the composed screen.
  box.SetPosition({300, 200});
  fill = kWhite;
  page.view.SetNeedsRender();
  Settle();
  ASSERT_EQ(PixelAt({10, 10}), 0xFFFFFFu);
  EXPECT_EQ(composed(), firmware.display.Pixels());
}

// Each opaque red view lies over part of a blue one, on a side, across the middle or at the foot.
TEST_F(Compositor, WhatAnOpaqueLayerLeavesUncoveredStillShows) {
  const struct {
    Rect cover;
    Point red;
    std::vector<Point> blue;
  } cases[] = {
      {{0, 0, 50, 100}, {25, 50}, {{75, 50}}},
      {{240, 0, 20, 100}, {250, 50}, {{220, 50}, {280, 50}}},
      {{400, 50, 100, 50}, {450, 75}, {{450, 25}}},
      {{620, 10, 60, 60}, {650, 50}, {{610, 50}, {690, 50}, {650, 5}, {650, 90}}},
  };
  for (const auto& each : cases) {
    // The blue square starts at the multiple of 200 at or below the cover's x: 240 gives 200 and
    // 620 gives 600. The four pairs therefore do not touch.
    AddView(content, {each.cover.x - each.cover.x % 200, 0, 100, 100}, kBlue);
    AddView(content, each.cover, kRed);
  }
  Settle();
  for (const auto& each : cases) {
    EXPECT_EQ(PixelAt(each.red), 0xFF0000u);
    for (const Point at : each.blue) EXPECT_EQ(PixelAt(at), 0x0000FFu) << at.x << "," << at.y;
  }
}

TEST_F(Compositor, SavedScreenComesBack) {
  AddView(content, {0, 0, 10, 10}, kRed);
  Settle();
  // Nothing has been saved yet, so this must leave the screen alone: the save that follows still
  // has to find the red.
  GetScreenStore().RestoreScreen();
  GetScreenStore().SaveScreen();
  GetScreenStore().Blank();
  EXPECT_EQ(PixelAt({5, 5}), 0u);
  GetScreenStore().RestoreScreen();
  EXPECT_EQ(PixelAt({5, 5}), 0xFF0000u);
}

class Screen : public FirmwareTest {
 protected:
  // A destructor's body runs before the members are destroyed, so the screen is closed while the
  // mouse still exists.
  ~Screen() override { GetUiScreen().Close(); }
  fake::Mouse mouse;
};

TEST_F(Screen, TakesTheDesignSizeElseTheNearestMode) {
  // The design size of 1024 by 768 wins wherever it is offered, even over a larger current mode.
  // Elsewhere the closest mode is taken, which need not be the current one.
  const struct {
    std::vector<fake::Display::Resolution> modes;
    uint32_t current;
    Size chosen;
  } cases[] = {
      {{{800, 600}, {1024, 600}, {1024, 768}, {1280, 1024}}, 3, {1024, 768}},
      {{{800, 600}, {1024, 600}}, 0, {1024, 600}},
      {{{640, 480}, {1280, 960}, {1600, 1200}}, 2, {1280, 960}},
  };
  for (const auto& [modes, current, chosen] : cases) {
    firmware.display.SetModes(modes, current);
    ASSERT_EQ(GetUiScreen().Open(), EFI_SUCCESS);
    EXPECT_EQ(GetUiScreen().GetSize(), chosen);
    GetUiScreen().Close();
    // Closing must give the mouse back, or the next round could not start from a clean state.
    EXPECT_FALSE(mouse.acquired);
  }

  firmware.display.SetModes({{800, 600}, {1024, 600}});
  ASSERT_EQ(GetUiScreen().Open(), EFI_SUCCESS);
  EXPECT_EQ(GetUiScreen().GuiScaleX(), 1);
  // The axes scale separately: 1024 / 1024 = 1 across and 600 / 768 = 0.78125 down.
  EXPECT_EQ(GetUiScreen().GuiScaleY(), 0.78125);
  GetUiScreen().Close();

  firmware.display.SetModes({{640, 480}, {1280, 960}});
  ASSERT_EQ(GetUiScreen().Open(), EFI_SUCCESS);
  // The factor is 1280 / 1024 = 1.25, and the cursor starts in the middle of the real screen, not
  // of the design size.
  EXPECT_EQ(ScaleX(100), 125);
  EXPECT_EQ(GetUiScreen().GetCursor().GetView().GetPosition(), (Point{640, 480}));
}

TEST_F(Screen, DoesNotOpenWithoutPointerService) {
  mouse.Unplug();
  EXPECT_EQ(GetUiScreen().Open(), EFI_NOT_FOUND);
}

}  // namespace
}  // namespace ui
