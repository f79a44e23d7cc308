#include "ui/text/text_label.h"

#include "SkBlurMaskFilter.h"
#include "SkCanvas.h"
#include "ui/core/layer.h"
#include "ui/core/screen.h"
#include "ui/core/view.h"
#include "ui/text/fonts.h"

namespace ui {
namespace {

// What an automatic height leaves for the descenders of the last line.
constexpr int kHeightAllowance = 4;
// Wider than any text, so that only line feeds break it.
constexpr int kUnlimitedWidth = 1 << 30;
// The shadow's displacement and blur radius are this much less than its offset.
constexpr int kShadowSlack = 2;

constexpr int kToolTipPadding = 3;
constexpr int kToolTipFontSize = 12;
constexpr Size kToolTipSize = {100, 100};

void Blur(SkPaint& paint, int radius, GlowStyle style = GlowStyle::kNormal) {
  constexpr SkBlurStyle kSkiaStyles[] = {kNormal_SkBlurStyle, kSolid_SkBlurStyle, kOuter_SkBlurStyle,
                                         kInner_SkBlurStyle};
  if (radius <= 0) return;
  const SkScalar sigma = SkBlurMaskFilter::ConvertRadiusToSigma(SkIntToScalar(radius));
  paint.setMaskFilter(SkBlurMaskFilter::Make(kSkiaStyles[static_cast<size_t>(style)], sigma));
}

// Around every pixel that the lines can touch when drawn with `paint`: the font's box about each glyph,
// spread by a blur, and two pixels more for hinting and smoothing. Nothing when the font gives no box.
std::optional<SkRect> Reach(const CTextLayout& layout, const SkPaint& paint) {
  const SkRect font = paint.getFontBounds();
  if (font.isEmpty() || !paint.canComputeFastBounds()) return std::nullopt;
  SkRect lines = SkRect::MakeEmpty();
  for (const CTextLayout::Line& line : layout.GetLines()) {
    // No glyph of the line starts further right than where the line ends.
    const int end = line.x + layout.MeasureTextRun(line.start, line.end);
    lines.join(SkRect::MakeLTRB(line.x + font.left(), line.baseline + font.top(), end + font.right(),
                                line.baseline + font.bottom()));
  }
  SkRect spread;
  return paint.computeFastBounds(lines, &spread).makeOutset(2, 2);
}

}  // namespace

void CTextLabel::SetText(std::u16string_view text) {
  if (text.empty() && text_.empty()) return;
  if (text != text_) {
    text_ = text;
    layout_.SetText(text_);
    GetView().SetNeedsRender();
  }
  FitViewToText();
}

TextStyle& CTextLabel::EditStyle() {
  GetView().SetNeedsRender();
  return style_;
}

void CTextLabel::SetCaret(std::optional<size_t> index) {
  if (std::exchange(caret_, index) != index) GetView().SetNeedsRender();
}

Rect CTextLabel::TextBox(Size size) const {
  Rect box = Rect::At({}, size).Inset(style_.horizontal_margin, style_.vertical_margin);
  box.x += style_.left_offset;
  box.width -= style_.right_inset;
  return box;
}

const CTextLayout& CTextLabel::GetLayout() {
  layout_.Arrange(style_, TextBox(GetView().GetSize()));
  return layout_;
}

void CTextLabel::FitViewToText() {
  CView& view = GetView();
  const bool fit_height = view.GetAutoSize() || view.GetAutoHeight();
  const bool fit_width = view.GetAutoSize() || (view.GetAutoWidth() && !fit_height);
  if (!fit_width && !fit_height) return;

  layout_.Arrange(style_, TextBox({fit_width ? kUnlimitedWidth : view.GetWidth(), 0}));
  const int shadow = view.GetDrawShadow() ? 2 * style_.shadow_offset : 0;
  const int beside = style_.left_offset + 2 * style_.horizontal_margin + style_.right_inset;
  const int width = layout_.GetWidestLine() + beside + shadow;
  const int height =
      static_cast<int>(layout_.GetTextHeight()) + 2 * style_.vertical_margin + kHeightAllowance + shadow;
  if (fit_height) view.SetHeight(height);
  if (fit_width) view.SetWidth(width);
}

void CTextLabel::Paint(CLayer& layer) {
  if (text_.empty() && !caret_) return;
  const CTextLayout& layout = GetLayout();
  SkPaint paint = MakeTextPaint(style_.font, style_.font_size);
  paint.setColor(GetView().GetForegroundColor());
  const SkPaint shadow = ShadowPaint(paint);
  const bool draws_shadow = GetView().GetDrawShadow();
  Blur(paint, style_.glow_radius, style_.glow_style);
  // A caret stands beside the glyphs, not in their box.
  if (!caret_) LimitReach(layer, paint, draws_shadow ? &shadow : nullptr);

  SkCanvas& canvas = layer.canvas();
  if (draws_shadow) PaintShadow(canvas, shadow);
  layout.Draw(canvas, paint, /*plain=*/false);
  if (caret_) layout.DrawCaret(canvas, paint, *caret_);
}

int CTextLabel::ShadowDistance() const { return style_.shadow_offset - kShadowSlack; }

SkPaint CTextLabel::ShadowPaint(SkPaint paint) const {
  paint.setColor(style_.shadow_colour);
  Blur(paint, ShadowDistance());
  return paint;
}

void CTextLabel::PaintShadow(SkCanvas& canvas, const SkPaint& paint) const {
  const SkAutoCanvasRestore restore(&canvas, true);
  canvas.translate(ShadowDistance(), ShadowDistance());
  layout_.Draw(canvas, paint, /*plain=*/true);
}

// Saves the layer from looking for ink all over itself.
void CTextLabel::LimitReach(CLayer& layer, const SkPaint& paint, const SkPaint* shadow) const {
  std::optional<SkRect> reach = Reach(layout_, paint);
  if (reach && shadow) {
    const std::optional<SkRect> shade = Reach(layout_, *shadow);
    if (!shade) return;
    reach->join(shade->makeOffset(ShadowDistance(), ShadowDistance()));
  }
  if (!reach) return;
  const SkIRect box = reach->roundOut();
  layer.LimitReach({box.x(), box.y(), box.width(), box.height()});
}

CToolTip::CToolTip(CView& parent) : CUiObject(parent), label_(GetView().Add<CTextLabel>()) {
  label_.EditStyle().font_size = ScaleY(kToolTipFontSize);
  label_.GetView().SetForegroundColor(kBlack);
  label_.GetView().SetAutoHeight(true);
  label_.GetView().SetPosition({kToolTipPadding, kToolTipPadding});

  GetView().SetSize(kToolTipSize);
  GetView().SetBackgroundColor(kWhite);
  GetView().SetVisible(false);
}

void CToolTip::SetText(std::u16string_view text) {
  label_.SetText(text);
  GetView().SetHeight(label_.GetView().GetHeight() + 2 * kToolTipPadding);
}

void CToolTip::OnWidthChanged() { label_.GetView().SetWidth(GetView().GetWidth() - 2 * kToolTipPadding); }

}  // namespace ui
