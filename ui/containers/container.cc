#include "ui/containers/container.h"

namespace ui {

using engine::KeyAction;

std::optional<Direction> DirectionOf(std::optional<KeyAction> key) {
  if (key == KeyAction::kLeft || key == KeyAction::kUp) return Direction::kBackwards;
  if (key == KeyAction::kRight || key == KeyAction::kDown || key == KeyAction::kTab)
    return Direction::kForwards;
  return std::nullopt;
}

bool Focus(CView* view) {
  if (view) GetFocusChain().SetFocus(view);
  return view != nullptr;
}

CView* FirstVisibleChild(const CView& parent, Direction direction) {
  const bool forwards = direction == Direction::kForwards;
  CView* child = forwards ? parent.GetFirstChild() : parent.GetLastChild();
  while (child && !child->IsVisible()) child = forwards ? child->GetNextSibling() : child->GetPrevSibling();
  return child;
}

void CContainerWidget::ApplyProperties(const PropertyList& properties) {
  CWidgetBase::ApplyProperties(properties);
  properties.Read(WIDGET_PROP_LAYOUT, layout_values_.stacking);
  properties.Read(WIDGET_PROP_LAYOUT_OVERHANG, layout_values_.overhang);
  properties.Read(WIDGET_PROP_LAYOUT_LEFT, layout_values_.margin.x);
  properties.Read(WIDGET_PROP_LAYOUT_TOP, layout_values_.margin.y);
  properties.Read(WIDGET_PROP_LAYOUT_GAP_X, layout_values_.gap.x);
  properties.Read(WIDGET_PROP_LAYOUT_GAP_Y, layout_values_.gap.y);
  properties.Read(WIDGET_PROP_LAYOUT_LIST_START, layout_values_.list_start);
  properties.Read(WIDGET_PROP_LAYOUT_LIST_GAP, layout_values_.list_gap);
}

void CContainerWidget::RememberFocusedChild() {
  GetView().SetFocusDelegate(LastFocusedView());
  LastFocusedView() = &GetView();
  PassUp(WIDGET_EVENT_FOCUS_IN);
}

void CContainerWidget::RememberAndMarkFocusedChild() {
  RememberFocusedChild();
  GetView().UpdateMarkedView();
}

CView* CContainerWidget::FocusableNeighbour(Direction direction) const {
  const CView* current = GetView().GetFocusDelegate();
  if (!current) return nullptr;
  return direction == Direction::kForwards ? CView::FindFirstFocusable(current->GetNextSibling())
                                           : CView::FindLastFocusable(current->GetPrevSibling());
}

CView* CContainerWidget::FirstFocusable(Direction direction) {
  const CView& content = *GetContentView();
  return direction == Direction::kForwards ? CView::FindFirstFocusable(content.GetFirstChild())
                                           : CView::FindLastFocusable(content.GetLastChild());
}

void CContainerWidget::FocusRound(Direction direction) {
  if (!Focus(FocusableNeighbour(direction))) Focus(FirstFocusable(direction));
}

bool CContainerWidget::RelinkSiblings() {
  CView* parent = GetView().GetParent();
  if (!parent || !parent->GetLayoutOwner()) return false;
  parent->GetLayoutOwner()->RelinkChildren(*parent);
  return true;
}

}  // namespace ui
