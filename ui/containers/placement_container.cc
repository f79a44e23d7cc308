#include "ui/containers/placement_container.h"

#include <algorithm>

namespace ui {
namespace {

// Above and below the highlight, so that neighbouring rows stay apart.
constexpr int kHighlightInset = 3;

}  // namespace

CPlacementContainer::CPlacementContainer(CView& parent)
    : CContainerWidget(parent),
      highlight_(GetLabelView().AddChild()),
      content_(GetLabelView().AddChild()),
      layout_(content_.SetLayoutOwner(std::make_unique<CPlacementLayout>())) {
  GetLabelView().SetClipChildren(false);
  content_.AddChangeCallback(kChangeContent, [this] { OnHeightChanged(); });
}

void CPlacementContainer::ApplyProperties(const PropertyList& properties) {
  CContainerWidget::ApplyProperties(properties);
  properties.Read(WIDGET_PROP_PLACEMENT_MODE, mode_);
  layout_.margin = ScaleToScreen(layout_values_.margin);
  layout_.gap = ScaleToScreen(layout_values_.gap);
  layout_.from_bottom_right = mode_ == PlacementMode::kFromBottomRight;
  content_.RunLayout();
  OnHeightChanged();
}

void CPlacementContainer::OnWidthChanged() {
  CContainerWidget::OnWidthChanged();
  for (CView* view : {&content_, &highlight_})
    ResizeAlong(Axis::kHorizontal, *view, GetLabelView().GetWidth());
}

void CPlacementContainer::OnHeightChanged() {
  const int height = InnerHeight(layout_.GetContentHeight());
  ResizeAlong(Axis::kVertical, GetLabelView(), height);
  ResizeAlong(Axis::kVertical, content_, height);
  MoveAlong(Axis::kVertical, highlight_, GetLabelView().GetY() + kHighlightInset);
  ResizeAlong(Axis::kVertical, highlight_, std::max(height - 2 * kHighlightInset, 0));
}

void CPlacementContainer::OnEvent(WIDGET_EVENT event) {
  switch (event) {
    case WIDGET_EVENT_LAYOUT_CHANGED:
      RelinkSiblings();
      return PassUp(event);
    case WIDGET_EVENT_NAV_LEFT:
    case WIDGET_EVENT_NAV_RIGHT:
    case WIDGET_EVENT_NAV_NEXT:
      return Navigate(event);
    case WIDGET_EVENT_FOCUS_IN:
      RememberFocusedChild();
      Notify(Gate::kAlways, {WIDGET_NOTIFY_GROUP_FOCUS});
      focused_ = true;
      return ShowHighlight(back_colours_[Look::kFocused]);
    case WIDGET_EVENT_FOCUS_OUT:
      PassUp(event);
      Notify(Gate::kAlways, {WIDGET_NOTIFY_GROUP_FOCUS, kGroupFocusLost});
      focused_ = false;
      return HideHighlight();
    case WIDGET_EVENT_POINTER_ENTERED:
      return ShowHighlight(
          back_colours_[!focused_ && back_colours_[Look::kHovered] ? Look::kHovered : Look::kFocused]);
    case WIDGET_EVENT_POINTER_LEFT:
      if (!focused_) HideHighlight();
      return;
    default:
      return PassUp(event);
  }
}

void CPlacementContainer::Navigate(WIDGET_EVENT event) {
  const bool cycles = event == WIDGET_EVENT_NAV_NEXT ? mode_ == PlacementMode::kCycleWithTab
                                                     : mode_ != PlacementMode::kPassKeys;
  cycles ? FocusRound(*DirectionOf(KeyOfEvent(event))) : PassUp(event);
}

// The focused picture, where there is one, stands in for either colour.
void CPlacementContainer::ShowHighlight(Colour colour) {
  if (!ShowPicture(GetView(), pictures_[Look::kFocused]) && colour) highlight_.SetBackgroundColor(colour);
}

void CPlacementContainer::HideHighlight() {
  if (pictures_[Look::kFocused]) GetView().SetImageShown(false);
  highlight_.SetBackgroundColor(kTransparent);
}

}  // namespace ui
