#include "ui/widgets/text_widget.h"

namespace ui {
namespace {

constexpr int kValueFontSize = 20;

}  // namespace

CTextLabel& AddValueLabel(CView& parent) {
  CTextLabel& label = parent.Add<CTextLabel>();
  label.EditStyle().font_size = ScaleY(kValueFontSize);
  label.GetView().SetForegroundColor(kCharcoal);
  return label;
}

CTextWidget::CTextWidget(CView& parent) : CReactiveWidget(parent), label_(AddValueLabel(GetLabelView())) {
  label_.EditStyle().vertical_alignment = Align::kStart;
  StretchOverLabelView(label_.GetView(), Fit::kUnlessAutomatic);
}

void CTextWidget::ApplyProperties(const PropertyList& properties) {
  CReactiveWidget::ApplyProperties(properties);
  ApplyFont(label_);
}

void CTextWidget::ApplyFieldProperties(const PropertyList& properties) {
  properties.Read(WIDGET_PROP_TEXT_HALIGN, label_.EditStyle().vertical_alignment);
  properties.Read(WIDGET_PROP_LABEL_MARGIN, label_.EditStyle().right_inset);
  if (const auto x = properties.Get(WIDGET_PROP_LABEL_X)) label_.GetView().SetX(*x);
}

void CTextWidget::KeepToOneLine() {
  TextStyle& style = label_.EditStyle();
  style.vertical_alignment = Align::kCentre;
  style.multi_line = style.word_wrap = false;
  label_.GetView().SetAutoHeight(true);
}

void CTextWidget::FitToText(int minimum_height) {
  const CView& text = label_.GetView();
  for (const Axis axis : {Axis::kVertical, Axis::kHorizontal}) {
    if (!IsAutomaticAlong(axis, text)) continue;
    const int needed = Along(axis, GetLabelView().GetPosition()) + Along(axis, text.GetSize());
    const int minimum = axis == Axis::kVertical ? minimum_height : 0;
    ResizeAlong(axis, GetView(), label_.GetText().empty() ? 0 : std::max(needed, minimum));
  }
}

}  // namespace ui
