#include "ui/widgets/button.h"

#include "ui/core/application.h"
#include "ui/text/text_label.h"

namespace ui {
namespace {

constexpr int kIndicatorSide = 10;
constexpr int kIndicatorMargin = 5;
constexpr int kRightStripWidth = 23;
constexpr uint8_t kMarkedBodyAlpha = 100;
// The zones include their right and bottom edges, and not their left and top ones.
constexpr Point kZoneShift = {1, 1};

}  // namespace

CButtonWidget::CButtonWidget(CView& parent) : CIconTextWidget(parent), indicator_(GetLabelView().AddChild()) {
  indicator_.SetSize({kIndicatorSide, kIndicatorSide});
}

void CButtonWidget::ApplyProperties(const PropertyList& properties) {
  properties.Read(WIDGET_PROP_INDICATOR, indicator_picture_);
  properties.Read(WIDGET_PROP_INDICATOR_HOVER, hovered_indicator_picture_);
  CIconTextWidget::ApplyProperties(properties);
}

void CButtonWidget::SetValue(WidgetValue value) {
  CIconTextWidget::SetValue(std::move(value));
  const auto text = ValueToText(value_, GetValueKind());
  if (!text) return;

  if (body_.GetAutoSize()) {
    SetTextWithin(*text, item_width_);
    ShrinkAroundText();
  } else if (!HasIconBeside()) {
    label_.SetText(*text);
  }
  const Size room = GetLabelView().GetSize();
  indicator_.SetPosition(
      {room.width - kIndicatorSide - kIndicatorMargin, (room.height - kIndicatorSide) / 2});
}

void CButtonWidget::UpdateColours() {
  const Look look = CurrentLook();
  ShowBody(look);
  body_.SetAlpha(IsOnlyMarked(look) ? kMarkedBodyAlpha : kOpaque);
  ShowIcon(look == Look::kHoveredFocused ? Look::kHovered : look);
  ShowValueBackground(look);
  ShowTextColour(label_.GetView(), IsOnlyMarked(look) ? Look::kFocused : look);

  if (hovered_ && IsActive() && indicator_picture_ && hovered_indicator_picture_) {
    ShowPicture(indicator_, pointer_over_indicator_ ? hovered_indicator_picture_ : indicator_picture_);
  } else {
    indicator_.SetImageShown(false);
  }
}

void CButtonWidget::Activate() {
  const KeepAlive keep(GetView());
  Report(kMainAction);
  UpdateColours();
}

bool CButtonWidget::OnKey(engine::KeyAction key) {
  if (key == engine::KeyAction::kEnter) return true;
  const uint16_t scan_code = GetUiApplication().GetKeyData().Key.ScanCode;
  if (scan_code != SCAN_F4 && scan_code != SCAN_DELETE) return CIconTextWidget::OnKey(key);
  // A button greyed out or hidden while it had the focus keeps it; its actions stay refused, as they
  // are to the pointer.
  if (!IsActive()) return true;
  Report(scan_code == SCAN_F4 ? kMainAction : kRemoveAction);
  return true;
}

bool CButtonWidget::IsInRightStrip(Point at) const {
  const Size room = GetLabelView().GetSize();
  return Rect{room.width - kRightStripWidth, 0, kRightStripWidth, room.height}.Moved(kZoneShift).Contains(at);
}

Rect CButtonWidget::IndicatorZone() const {
  const Size room = GetLabelView().GetSize();
  const int right = room.width - kIndicatorMargin;
  const int middle = room.height / 2;
  return Rect::FromEdges(right - kIndicatorSide, middle - kIndicatorSide / 2, right, middle + kIndicatorSide)
      .Moved(kZoneShift);
}

void CButtonWidget::OnClick(const PointerEvent& event) {
  if (IsActive() && IsInRightStrip(event.at)) Report(kRemoveAction);
}

void CButtonWidget::OnTertiaryPress(const PointerEvent& event) {
  if (IsActive() && !IsInRightStrip(event.at)) Activate();
}

void CButtonWidget::OnPointerEnter(const PointerEvent& event) {
  const bool over = IndicatorZone().Contains(event.at);
  if (std::exchange(pointer_over_indicator_, over) != over) UpdateColours();
  CIconTextWidget::OnPointerEnter(event);
}

void CButtonWidget::OnFocusOut() {
  pointer_over_indicator_ = false;
  CIconTextWidget::OnFocusOut();
}

}  // namespace ui
