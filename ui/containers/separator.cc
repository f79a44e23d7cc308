#include "ui/containers/separator.h"

#include "SkCanvas.h"
#include "SkGradientShader.h"

namespace ui {
namespace {

constexpr int kLineThickness = 2;

sk_sp<SkShader> Glow(Point centre, int radius, Colour from, Colour to) {
  if (radius <= 0) return nullptr;
  const SkColor colours[] = {from, to};
  return SkGradientShader::MakeRadial(SkPoint::Make(centre.x, centre.y), radius, colours, nullptr,
                                      std::size(colours), SkShader::kClamp_TileMode);
}

sk_sp<SkShader> GlowOf(CSeparatorLine::Style style, Size size, Colour colour) {
  const auto [width, height] = size;
  switch (style) {
    case CSeparatorLine::Style::kGlowFromRight:
      return Glow({width, height / 2}, width, colour, kTransparent);
    case CSeparatorLine::Style::kGlowFromLeft:
      return Glow({0, height / 2}, width, colour, WithAlpha(colour, 0));
    case CSeparatorLine::Style::kGlowFromCentre:
      return Glow({width / 2, height / 2}, width / 2, colour, kTransparent);
    default:
      return nullptr;
  }
}

}  // namespace

void CSeparatorLine::Paint(CLayer& layer) {
  const Size size = GetView().GetSize();
  const int thickness = Along(Across(axis_), size);
  const bool on_edge = style_ == Style::kEdge;

  SkPaint paint;
  paint.setColor(GetView().GetForegroundColor());
  paint.setShader(GlowOf(style_, size, paint.getColor()));
  if (!on_edge) paint.setStrokeWidth(thickness);

  const Point from = OffsetAlong(Across(axis_), on_edge ? thickness - 1 : thickness / 2);
  const Point to = from + OffsetAlong(axis_, Along(axis_, size));
  layer.canvas().drawLine(from.x, from.y, to.x, to.y, paint);
}

CSeparatorWidget::CSeparatorWidget(CView& parent)
    : CWidgetBase(parent), line_(GetLabelView().Add<CSeparatorLine>().GetView()) {
  text_colours_[Look::kNormal] = kWhite;
  line_.SetHeight(kLineThickness);
}

void CSeparatorWidget::ApplyProperties(const PropertyList& properties) {
  CWidgetBase::ApplyProperties(properties);
  const Colour colour = text_colours_[Look::kNormal];
  line_.SetForegroundColor(colour ? colour : kWhite);
}

void CSeparatorWidget::OnWidthChanged() {
  CWidgetBase::OnWidthChanged();
  line_.SetWidth(GetLabelView().GetWidth());
}

void CSeparatorWidget::OnHeightChanged() {
  CWidgetBase::OnHeightChanged();
  Centre();
}

}  // namespace ui
