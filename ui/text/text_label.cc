#include "ui/text/text_label.h"

#include "SkBlurMaskFilter.h"
#include "SkCanvas.h"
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
  SkCanvas& canvas = layer.canvas();
  SkPaint paint = MakeTextPaint(style_.font, style_.font_size);
  paint.setColor(GetView().GetForegroundColor());

  if (GetView().GetDrawShadow()) PaintShadow(canvas, paint);
  Blur(paint, style_.glow_radius, style_.glow_style);
  layout.Draw(canvas, paint, /*plain=*/false);
  if (caret_) layout.DrawCaret(canvas, paint, *caret_);
}

void CTextLabel::PaintShadow(SkCanvas& canvas, SkPaint paint) const {
  const int distance = style_.shadow_offset - kShadowSlack;
  paint.setColor(style_.shadow_colour);
  Blur(paint, distance);

  const SkAutoCanvasRestore restore(&canvas, true);
  canvas.translate(distance, distance);
  layout_.Draw(canvas, paint, /*plain=*/true);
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
