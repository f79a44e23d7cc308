#include "ui/containers/tree_node.h"

#include <algorithm>
#include <cstdlib>

#include "SkBitmap.h"
#include "SkCanvas.h"
#include "ui/containers/list_container.h"
#include "ui/core/update_task.h"
#include "ui/images/image_cache.h"
#include "ui/text/text_label.h"

namespace ui {
namespace {

using engine::KeyAction;

constexpr int kTitleHeight = 23;
constexpr int kTitleFontSize = 20;
constexpr int kIconRightMargin = 5;

// Measured from the right end of the title bar.
constexpr Rect kIconClickZone = {-22, 1, 23, 23};
constexpr Rect kIconHoverZone = {-14, 7, 10, 15};

CWidgetBase* FindAncestor(const CView& view, ContainerClass container_class) {
  for (const CView* above = view.GetParent(); above; above = above->GetParent()) {
    CWidgetBase* widget = WidgetOf(above);
    if (widget && widget->IsOwnedBy(container_class)) return widget;
  }
  return nullptr;
}

CTreeNodeContainer* NodeOf(const CView* view) {
  CWidgetBase* widget = WidgetOf(view);
  return widget && widget->IsOwnedBy(ContainerClass::kTreeNode) ? static_cast<CTreeNodeContainer*>(widget)
                                                                : nullptr;
}

void ShowInTree(CView& view, bool shown) {
  view.SetPointerEnabled(shown);
  view.SetExcludedFromAutoSize(!shown);
  view.SetVisible(shown);
}

void DrawInTitle(CLayer& layer, const SkBitmap& bitmap, int x) {
  layer.canvas().drawBitmap(bitmap, x, kTitleHeight / 2 - bitmap.height() / 2);
}

}  // namespace

CTreeNodeContainer::CTreeNodeContainer(CView& parent)
    : CContainerWidget(parent),
      body_(GetLabelView().AddChild()),
      title_(body_.Add<CTextLabel>()),
      layout_(body_.SetLayoutOwner(std::make_unique<CTreeNodeLayout>())) {
  container_class_ = ContainerClass::kTreeNode;
  back_colours_[Look::kFocused] = kFocusWash;
  back_colours_[Look::kHovered] = kHoverWash;
  title_.EditStyle().font_size = ScaleY(kTitleFontSize);
  title_.GetView().SetForegroundColor(kWhite);
  title_.GetView().SetAutoWidth(true);
  body_.AddChangeCallback(kChangeContent, [this] { OnHeightChanged(); });
}

void CTreeNodeContainer::ApplyProperties(const PropertyList& properties) {
  CContainerWidget::ApplyProperties(properties);
  properties.Read(WIDGET_PROP_EXPANDABLE, expandable_);
  properties.Read(WIDGET_PROP_EXPANDED_ARROW, expanded_arrow_);
  properties.Read(WIDGET_PROP_COLLAPSED_ARROW, collapsed_arrow_);
  properties.Read(WIDGET_PROP_NODE_ICON, icon_);
  properties.Read(WIDGET_PROP_NODE_ICON_HOVER, hovered_icon_);

  CView& title = title_.GetView();
  if (const auto colour = properties.Get<Colour>(WIDGET_PROP_TEXT_COLOUR)) title.SetForegroundColor(*colour);
  if (const auto align = properties.Get<Align>(WIDGET_PROP_TEXT_HALIGN)) title.SetHorizontalAlignment(*align);
  if (const auto align = properties.Get<Align>(WIDGET_PROP_TEXT_VALIGN)) title.SetVerticalAlignment(*align);
  if (const auto automatic = properties.Get<bool>(WIDGET_PROP_AUTO_SIZE)) title.SetAutoSize(*automatic);
  if (const auto x = properties.Get(WIDGET_PROP_LABEL_X)) title.SetX(*x);
  ApplyFont(title_);
  if (font_size_) title.SetHeight(kTitleHeight);

  layout_.margin = ScaleToScreen(layout_values_.margin);
  layout_.spacing = ScaleY(layout_values_.gap.y);
  body_.RunLayout();
  OnHeightChanged();
}

void CTreeNodeContainer::SetValue(WidgetValue value) {
  CContainerWidget::SetValue(std::move(value));
  if (const auto text = ValueToText(value_, GetValueKind())) title_.SetText(*text);
}

void CTreeNodeContainer::SetState(WidgetState state) {
  CContainerWidget::SetState(state);
  suppressed_ = !IsActive();
  expanded_ = false;
  ShowInTree(GetView(), IsActive() && !FindParentNode());
  GetView().SetNeedsRender();
}

void CTreeNodeContainer::SetExpanded(bool expanded) {
  for (CView& child : body_.Children()) {
    const CTreeNodeContainer* node = NodeOf(&child);
    if (&child != &title_.GetView() && !(node && node->suppressed_)) ShowInTree(child, expanded);
  }
  expanded_ = expanded;
  GetView().SetNeedsRender();
}

void CTreeNodeContainer::Paint(CLayer& layer) {
  CContainerWidget::Paint(layer);
  const int width = GetLabelView().GetWidth();
  if (focused_ || hovered_) {
    SkPaint paint;
    paint.setColor(back_colours_[focused_ ? Look::kFocused : Look::kHovered]);
    layer.canvas().drawRect(SkRect::MakeIWH(width, kTitleHeight), paint);
  }
  if (hovered_ && icon_ && hovered_icon_) {
    const SkBitmap* icon = LoadImageByReference(pointer_over_icon_ ? hovered_icon_ : icon_);
    if (icon) DrawInTitle(layer, *icon, width - icon->width() - kIconRightMargin);
  }
  if (expandable_) {
    const SkBitmap* arrow = LoadImageByReference(expanded_ ? expanded_arrow_ : collapsed_arrow_);
    if (arrow) DrawInTitle(layer, *arrow, 0);
  }
}

void CTreeNodeContainer::OnClick(const PointerEvent& event) {
  if (expandable_ && event.at.x <= CTreeNodeLayout::kIndent) {
    SetExpanded(!expanded_);
  } else if (kIconClickZone.Moved({GetLabelView().GetWidth(), 0}).Contains(event.at)) {
    NotifyActivated();
  }
}

void CTreeNodeContainer::OnPointerEnter(const PointerEvent& event) {
  const bool over_icon = kIconHoverZone.Moved({GetLabelView().GetWidth(), 0}).Contains(event.at);
  if (!IsActive() || (hovered_ && over_icon == pointer_over_icon_)) return;
  pointer_over_icon_ = over_icon;
  CContainerWidget::OnPointerEnter(event);
  GetView().SetNeedsRender();
}

void CTreeNodeContainer::OnPointerLeave(const PointerEvent& event) {
  if (!IsActive()) return;
  pointer_over_icon_ = false;
  CContainerWidget::OnPointerLeave(event);
  GetView().SetNeedsRender();
}

void CTreeNodeContainer::OnFocusIn() {
  CContainerWidget::OnFocusIn();
  Rect title_bar = GetView().GetBounds();
  title_bar.height = kTitleHeight;
  if (CVerticalListContainer* list = FindListContainer()) list->Reveal(title_bar, 0);
  Notify(Gate::kUserData, {WIDGET_NOTIFY_GROUP_FOCUS});
  GetView().SetNeedsRender();
}

void CTreeNodeContainer::OnFocusOut() {
  CContainerWidget::OnFocusOut();
  Notify(Gate::kUserData, {WIDGET_NOTIFY_GROUP_FOCUS, kGroupFocusLost});
  GetView().SetNeedsRender();
}

bool CTreeNodeContainer::OnKey(KeyAction key) {
  switch (key) {
    case KeyAction::kLeft:
    case KeyAction::kRight:
      if (!expandable_) return CContainerWidget::OnKey(key);
      SetExpanded(key == KeyAction::kRight);
      return true;
    case KeyAction::kUp:
    case KeyAction::kDown:
      Focus(Neighbour(*DirectionOf(key)));
      return true;
    case KeyAction::kPageUp:
    case KeyAction::kPageDown:
      TurnPage(key == KeyAction::kPageUp ? Direction::kBackwards : Direction::kForwards);
      return true;
    case KeyAction::kTab:
      return CContainerWidget::OnKey(key);
    case KeyAction::kEnter:
      NotifyActivated();
      return true;
    default:
      return false;
  }
}

// Walks the focus on, and the list with it, until the list has moved by a page or to its end.
void CTreeNodeContainer::TurnPage(Direction direction) {
  CVerticalListContainer* list = FindListContainer();
  if (!list) return;
  const CView& content = *list->GetContentView();
  const int window = list->GetLabelView().GetHeight();
  const int start = content.GetY();
  const int distance =
      std::min(window, direction == Direction::kBackwards ? -start : content.GetHeight() + start - window);

  for (WeakView item = &GetView(); item && std::abs(content.GetY() - start) < distance;) {
    item = NodeOf(item)->Neighbour(direction);
    Focus(item);
    GetUpdateList().Flush();
  }
}

CTreeNodeContainer* CTreeNodeContainer::FindParentNode() const {
  return static_cast<CTreeNodeContainer*>(FindAncestor(GetView(), ContainerClass::kTreeNode));
}

CVerticalListContainer* CTreeNodeContainer::FindListContainer() const {
  return static_cast<CVerticalListContainer*>(FindAncestor(GetView(), ContainerClass::kVerticalList));
}

CTreeNodeContainer* CTreeNodeContainer::FirstItem(CView* start, Direction direction) {
  for (CView* view = start; view;
       view = direction == Direction::kForwards ? view->GetNextSibling() : view->GetPrevSibling()) {
    CTreeNodeContainer* node = NodeOf(view);
    if (node && view->GetHeight() > 0 && !node->suppressed_) return node;
  }
  return nullptr;
}

CTreeNodeContainer* CTreeNodeContainer::PreviousItem() const {
  CTreeNodeContainer* item = FirstItem(GetView().GetPrevSibling(), Direction::kBackwards);
  if (!item) return FindParentNode();
  while (item->ShowsChildren()) {
    CTreeNodeContainer* last_child = FirstItem(item->body_.GetLastChild(), Direction::kBackwards);
    if (!last_child) break;
    item = last_child;
  }
  return item;
}

CTreeNodeContainer* CTreeNodeContainer::NextItem() const {
  CTreeNodeContainer* item =
      ShowsChildren() ? FirstItem(body_.GetFirstChild(), Direction::kForwards) : nullptr;
  for (const CTreeNodeContainer* node = this; node && !item; node = node->FindParentNode()) {
    item = FirstItem(node->GetView().GetNextSibling(), Direction::kForwards);
  }
  return item;
}

CView* CTreeNodeContainer::Neighbour(Direction direction) const {
  const CTreeNodeContainer* item = direction == Direction::kForwards ? NextItem() : PreviousItem();
  return item ? &item->GetView() : nullptr;
}

void CTreeNodeContainer::OnWidthChanged() {
  const int width = GetView().GetParent()->GetWidth() - CTreeNodeLayout::kIndent;
  for (CView* view : {&GetLabelView(), &body_}) ResizeAlong(Axis::kHorizontal, *view, width);
}

void CTreeNodeContainer::OnHeightChanged() {
  const int height = InnerHeight(layout_.GetContentHeight());
  for (CView* view : {&GetLabelView(), &body_}) ResizeAlong(Axis::kVertical, *view, height);
}

void CTreeNodeContainer::OnEvent(WIDGET_EVENT event) {
  switch (event) {
    case WIDGET_EVENT_LAYOUT_CHANGED:
      if (RelinkSiblings()) PassUp(event);
      return;
    case WIDGET_EVENT_NAV_UP:
    case WIDGET_EVENT_NAV_DOWN:
      OnKey(*KeyOfEvent(event));
      return;
    case WIDGET_EVENT_SHOW_FOCUSED:
    case WIDGET_EVENT_NAV_NEXT:
      return PassUp(event);
    case WIDGET_EVENT_COLLAPSE_ALL:
    case WIDGET_EVENT_EXPAND_ALL:
      if (auto* list = FindListContainer();
          list && FirstVisibleChild(*list->GetContentView()) == &GetView()) {
        GetView().NotifyFocusIn();
      }
      return SetExpanded(event == WIDGET_EVENT_EXPAND_ALL);
    case WIDGET_EVENT_FOCUS_IN:
      return RememberFocusedChild();
    default:
      return;
  }
}

}  // namespace ui
