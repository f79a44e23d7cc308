#include "ui/widgets/label.h"

namespace ui {
namespace {

constexpr int kDefaultTextWidth = 300;
constexpr int kRowRightPadding = 10;

}  // namespace

CLabelWidget::CLabelWidget(CView& parent) : CTextWidget(parent) {
  label_.GetView().SetAutoHeight(true);
  label_.GetView().SetWidth(kDefaultTextWidth);
}

void CLabelWidget::ApplyProperties(const PropertyList& properties) {
  CTextWidget::ApplyProperties(properties);
  properties.Read(WIDGET_PROP_TEXT_HALIGN, label_.EditStyle().horizontal_alignment);
  properties.Read(WIDGET_PROP_TEXT_VALIGN, label_.EditStyle().vertical_alignment);
  properties.Read(WIDGET_PROP_MINIMUM_HEIGHT, minimum_height_);

  CView& text = label_.GetView();
  text.SetAutoHeight(GetView().GetAutoHeight());
  text.SetAutoWidth(GetView().GetAutoWidth());
  if (!text.GetAutoHeight()) {
    minimum_height_ = GetView().GetHeight();
    text.SetHeight(minimum_height_);
  }
  UpdateColours();
}

void CLabelWidget::SetValue(WidgetValue value) {
  CTextWidget::SetValue(std::move(value));
  if (value_) label_.SetText(ValueToText(value_, GetValueKind()).value_or(u""));
  FitToText(minimum_height_);
}

void CLabelWidget::UpdateColours() {
  ShowTextColour(label_.GetView(), CurrentLook());
  ShowBackColour(GetView(), CurrentLook());
}

void CLabelWidget::OnClick(const PointerEvent&) {
  if (!IsActive()) return;
  UpdateColours();
  Notify(Gate::kAlways, {WIDGET_NOTIFY_LABEL_CLICK});
}

CListItemWidget::CListItemWidget(CView& parent, int width) : CLabelWidget(parent) {
  GetView().SetWidth(width);
  SetFocusable(true);
  label_.EditStyle().word_wrap = false;
}

void CListItemWidget::ApplyProperties(const PropertyList& properties) {
  CLabelWidget::ApplyProperties(properties);
  label_.EditStyle().right_inset = kRowRightPadding + properties.Get(WIDGET_PROP_LABEL_MARGIN).value_or(0);
  label_.GetView().SetAutoHeight(true);
  label_.GetView().SetWidth(GetView().GetParent()->GetWidth() - GetLabelView().GetX());
}

void CListItemWidget::SetHighlighted(bool highlighted) {
  focused_ = highlighted;
  UpdateColours();
}

void CListItemWidget::Activate() {
  if (action_) action_();
}

CSelectableItemWidget::CSelectableItemWidget(CView& parent) : CListItemWidget(parent, parent.GetWidth()) {
  SetListListener([this] { Notify(Gate::kUserDataAndFocusable, {WIDGET_NOTIFY_ACTIVATE}); });
}

bool CSelectableItemWidget::OnKey(engine::KeyAction key) {
  if (key == engine::KeyAction::kTab) return false;
  if (key != engine::KeyAction::kEnter) return CListItemWidget::OnKey(key);
  Activate();
  return true;
}

}  // namespace ui
