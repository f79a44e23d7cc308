// What it costs to move the focus, to move the cursor and to compose the screen, on a page of rows
// that lies over several earlier pages.
#include <vector>

#include "SkGradientShader.h"
#include "tests/bench/pass.h"
#include "tests/support/ui_fixture.h"
#include "ui/core/compositor.h"
#include "ui/core/focus_chain.h"
#include "ui/core/skia_geometry.h"
#include "ui/text/text_label.h"

namespace ui {
namespace {

// Stacks eight full-size pages in the content view, each an opaque gradient under a list of
// sixteen focusable rows, then times four kinds of change on the topmost one. Every timed step
// applies one change and updates the compositor at once, so a figure covers both the change and
// the drawing it causes. Results are in units of the bench's reference pass, and each is checked
// against a limit.
constexpr int kPages = 8;
constexpr int kRows = 16;
constexpr Size kRowSize = {760, 36};
constexpr Colour kGrey = 0xFFC0C0C0;

// Drawn once, as a page's background picture is decoded once: every paint shows the same pixels.
class Gradient : public CUiObject {
 public:
  using CUiObject::CUiObject;

  void Paint(CLayer& layer) override {
    // An empty bitmap is 0 by 0, so the first paint draws the gradient; later paints reuse it
    // until the view's size changes.
    if (picture_.width() != GetView().GetWidth() || picture_.height() != GetView().GetHeight()) Draw();
    layer.ShowOpaquePicture(picture_);
  }

 private:
  void Draw() {
    picture_.allocN32Pixels(GetView().GetWidth(), GetView().GetHeight(), /*isOpaque=*/true);
    const SkPoint ends[] = {{0, 0}, SkPoint::Make(GetView().GetWidth(), GetView().GetHeight())};
    const SkColor colours[] = {0xFF101828, 0xFF503040};
    SkPaint paint;
    paint.setShader(SkGradientShader::MakeLinear(ends, colours, nullptr, 2, SkShader::kClamp_TileMode));
    SkCanvas(picture_).drawPaint(paint);
  }

  SkBitmap picture_;
};

// The focus recolours the row and both its labels.
class Row : public CUiObject {
 public:
  Row(CView& parent, Point at) : CUiObject(parent) {
    GetView().SetFrame(Rect::At(at, kRowSize));
    AddLabel({16, 0, 440, kRowSize.height}, u"CPU Core/Cache Current Limit");
    AddLabel({480, 0, 260, kRowSize.height}, u"Automatic");
  }

  void Paint(CLayer& layer) override {
    SkPaint paint;
    paint.setAntiAlias(true);
    // Both colours are translucent, about half and a fifth opaque, so a row has to be blended with
    // the gradient beneath it.
    paint.setColor(focused_ ? 0x80FF0037 : 0x33FFFFFF);
    layer.canvas().drawRoundRect(ToSkRect(Rect::At({}, kRowSize)), 5, 5, paint);
  }

  void OnFocusIn() override { ShowFocus(true); }
  void OnFocusOut() override { ShowFocus(false); }

 private:
  void AddLabel(const Rect& frame, std::u16string_view text) {
    auto& label = GetView().Add<CTextLabel>();
    label.GetView().SetFrame(frame);
    label.GetView().SetForegroundColor(kGrey);
    label.SetText(text);
  }

  void ShowFocus(bool focused) {
    focused_ = focused;
    // `focused_` is a plain field that only Paint reads, so the row has to be marked for rendering
    // here.
    GetView().SetNeedsRender();
    for (CView& label : GetView().Children()) label.SetForegroundColor(focused ? kWhite : kGrey);
  }

  bool focused_ = false;
};

std::vector<CView*> AddPage(CView& content) {
  CView& page = content.Add<Gradient>().GetView();
  page.SetSize(content.GetSize());
  CView& list = page.AddChild();
  list.SetSize(content.GetSize());

  std::vector<CView*> rows;
  for (int row = 0; row < kRows; ++row) {
    // Rows are 40 apart, 36 high with a gap of 4: the first starts at y = 80, the last at 80 + 15
    // * 40 = 680.
    rows.push_back(&list.Add<Row>(Point{24, 80 + row * (kRowSize.height + 4)}).GetView());
    GetFocusChain().Add(*rows.back(), true);
  }
  return rows;
}

void RepaintAll(CView& view) {
  view.SetNeedsRender();
  for (CView& child : view.Children()) RepaintAll(child);
}

TEST_F(UiTest, DrawingStaysWithinItsBudget) {
  std::vector<CView*> rows;
  // Each page replaces `rows`, which ends up holding those of the last page added.
  for (int page = 0; page < kPages; ++page) rows = AddPage(content);
  Settle();

  bench::Pass pass;
  bench::Report("pass_us", pass.Microseconds());
  const auto passes = [&pass](const char* name, auto change) {
    int step = 0;
    return bench::Report(name, pass.Passes([&] {
      // Steps run 1, 2, ... 15, 0, 1, so each differs from the one before and the focus and cursor
      // really move every time.
      change(++step % kRows);
      GetCompositor().Update();
    }));
  };

  CView& cursor = GetUiScreen().GetCursor().GetView();
  EXPECT_LE(passes("focus_move_passes", [&](int step) { GetFocusChain().SetFocus(rows[step]); }), 0.5);
  EXPECT_LE(passes("cursor_move_passes",
                   [&](int step) {
                     cursor.SetPosition({60 + 9 * step, 90 + 7 * step});
                   }),
            0.1);
  // Marks no view for rendering itself, unlike the full repaint below.
  EXPECT_LE(passes("full_compose_passes", [](int) { GetCompositor().InvalidateScreen(); }), 2.5);
  // The scene that a person sees, every layer of it painted anew; the pages beneath are covered.
  CView& top_page = *rows.front()->GetParent()->GetParent();
  EXPECT_LE(passes("full_repaint_passes", [&](int) { RepaintAll(top_page); }), 8);
}

}  // namespace
}  // namespace ui
