#include "ui/containers/list_container.h"

#include <algorithm>

namespace ui {

using engine::KeyAction;

CScrollingContainer::CScrollingContainer(CView& parent, Axes drag_axes)
    : CContainerWidget(parent),
      scroll_view_(GetLabelView().Add<CScrollView>(drag_axes)),
      content_(scroll_view_.GetContent()) {}

bool CScrollingContainer::RevealAndFocus(const ScrollArea& area, CView* view) {
  if (view) ScrollIntoView(area, *view);
  return Focus(view);
}

bool CScrollingContainer::FocusChainEnd(const ScrollArea& area, Edge edge) {
  if (edge == Edge::kEnd)
    return RevealAndFocus(area, GetFocusChain().Navigate(CFocusChain::Step::kLastEnabled));
  if (!Focus(GetFocusChain().Navigate(CFocusChain::Step::kFirstEnabled))) return false;
  if (const CView* first = FirstVisibleChild(content_)) ScrollIntoView(area, *first);
  return true;
}

CListContainer::CListContainer(CView& parent, Axis axis, Axes drag_axes)
    : CScrollingContainer(parent, drag_axes),
      layout_(content_.SetLayoutOwner(std::make_unique<CVerticalListLayout>(axis))) {
  StretchOverLabelView(content_, Fit::kUnlessAutomatic);
  StretchOverLabelView(scroll_view_.GetView());
}

void CListContainer::ApplyProperties(const PropertyList& properties) {
  CScrollingContainer::ApplyProperties(properties);
  layout_.start = ScaleX(layout_values_.list_start);
  layout_.spacing = ScaleX(layout_values_.list_gap);
  content_.RunLayout();
}

CWidgetBase::ScrollArea CListContainer::Area() const {
  return {content_, GetLabelView(), layout_.axis, ScaleAlong(layout_.axis, layout_values_.list_gap)};
}

CVerticalListContainer::CVerticalListContainer(CView& parent)
    : CListContainer(parent, Axis::kVertical, Axes::kVertical) {
  container_class_ = ContainerClass::kVerticalList;
  content_.SetAutoHeight(true);
}

void CVerticalListContainer::Reveal(const Rect& bounds, int margin) {
  ScrollArea area = Area();
  area.margin = margin;
  if (const auto edge = EdgePassed(area, bounds)) ScrollToChild(area, bounds, *edge);
}

int CVerticalListContainer::GetScrollOffset() const { return -ScrolledTo(content_).y; }

void CVerticalListContainer::SetScrollOffset(int offset) {
  StopScrolling();
  const int range = std::max(content_.GetHeight() - GetLabelView().GetHeight(), 0);
  content_.SetY(-std::clamp(offset, 0, range));
}

bool CVerticalListContainer::OnKey(KeyAction key) {
  if (key == kVisitEnd) {
    if (const WeakView last = ScrollToEnd(Edge::kEnd)) {
      last->NotifyFocusIn();
      if (last) last->NotifyFocusOut();
    }
    return true;
  }
  switch (key) {
    case KeyAction::kUp:
      if (!GetView().GetFocusDelegate()) return true;
      Step(Direction::kBackwards);
      return false;
    case KeyAction::kDown:
      if (GetView().GetFocusDelegate()) Step(Direction::kForwards);
      return true;
    case KeyAction::kPageUp:
      PageUp();
      return true;
    case KeyAction::kPageDown:
      PageDown();
      return true;
    case KeyAction::kHome:
    case KeyAction::kEnd:
      Focus(ScrollToEnd(key == KeyAction::kHome ? Edge::kStart : Edge::kEnd));
      return true;
    default:
      return false;
  }
}

// Past the last item the list still scrolls to its end, which shows the captions that lie there. The
// focus stays where it is without a word: taking it again would only repaint the row.
void CVerticalListContainer::Step(Direction direction) {
  if (RevealAndFocus(Area(), FocusableNeighbour(direction))) return;
  CView* end = ScrollToEnd(direction == Direction::kBackwards ? Edge::kStart : Edge::kEnd);
  if (end != GetFocusChain().Navigate(CFocusChain::Step::kFocused)) Focus(end);
}

// Returns the focusable view nearest to that end.
CView* CVerticalListContainer::ScrollToEnd(Edge edge) {
  const Direction inwards = edge == Edge::kStart ? Direction::kForwards : Direction::kBackwards;
  const CView* outermost = FirstVisibleChild(content_, inwards);
  if (outermost && content_.GetHeight() > GetLabelView().GetHeight()) {
    AnimateScrollToChild(Area(), outermost->GetBounds(), edge);
  }
  return FirstFocusable(inwards);
}

// The child that a horizontal line cuts in two.
std::optional<Rect> CVerticalListContainer::ChildAcross(int screen_y) const {
  for (const CView& child : content_.Children()) {
    const Rect bounds = child.GetBounds();
    if (child.IsVisible() && bounds.y < screen_y && bounds.bottom() > screen_y) return bounds;
  }
  return std::nullopt;
}

// A row that is cut by the edge comes wholly into sight on the next page, if it fits on one.
void CVerticalListContainer::PageUp() {
  const Rect window = GetView().GetBounds();
  if (content_.GetHeight() < window.height || content_.GetY() >= 0) return;

  const std::optional<Rect> cut = ChildAcross(window.y);
  const int step = cut && cut->bottom() < window.bottom() ? window.bottom() - cut->bottom() : window.height;
  TurnPage(std::min(step, -content_.GetY()));
}

void CVerticalListContainer::PageDown() {
  const Rect window = GetView().GetBounds();
  if (content_.GetHeight() < window.height) return;

  const std::optional<Rect> cut = ChildAcross(window.bottom());
  const int step = cut && cut->y > window.y ? cut->y - window.y : window.height;
  const int rest = content_.GetHeight() + content_.GetY() - step;
  if (rest > 0) TurnPage(rest <= step ? window.height - rest - step : -step);
}

void CVerticalListContainer::TurnPage(int distance) {
  StopScrolling();
  content_.SetY(content_.GetY() + distance);

  const Rect window = GetView().GetBounds();
  for (CView& child : content_.Children()) {
    CView* item = CView::FindFirstFocusable(&child);
    if (item && item->GetAbsoluteY() > window.y && item->GetAbsoluteY() < window.bottom()) {
      Focus(item);
      return;
    }
  }
}

// Not LastFocusedView, which by now is the outermost container.
void CVerticalListContainer::ShowFocused() {
  const CView* view = GetFocusChain().Navigate(CFocusChain::Step::kFocused);
  if (view && content_.IsAncestorOf(*view)) Reveal(view->GetBounds(), Area().margin);
}

void CVerticalListContainer::OnEvent(WIDGET_EVENT event) {
  switch (event) {
    case WIDGET_EVENT_LAYOUT_CHANGED:
      if (RelinkSiblings()) PassUp(event);
      return;
    case WIDGET_EVENT_NAV_UP:
    case WIDGET_EVENT_NAV_DOWN:
    case WIDGET_EVENT_PAGE_UP:
    case WIDGET_EVENT_PAGE_DOWN:
    case WIDGET_EVENT_HOME:
    case WIDGET_EVENT_END:
      OnKey(*KeyOfEvent(event));
      return;
    case WIDGET_EVENT_SHOW_FOCUSED:
      return ShowFocused();
    case WIDGET_EVENT_FOCUS_IN:
      return RememberAndMarkFocusedChild();
    case WIDGET_EVENT_FOCUS_OUT:
      return;
    default:
      return PassUp(event);
  }
}

CHorizontalListContainer::CHorizontalListContainer(CView& parent)
    : CListContainer(parent, Axis::kHorizontal, Axes::kBoth) {
  container_class_ = ContainerClass::kHorizontalList;
  content_.SetAutoSize(true);
  content_.SetAutoWidth(true);
}

void CHorizontalListContainer::ApplyProperties(const PropertyList& properties) {
  CListContainer::ApplyProperties(properties);
  properties.Read(WIDGET_PROP_ACTIVATE_FOCUSED_CHILD, activate_on_focus_);
  properties.Read(WIDGET_PROP_NO_WRAP, no_wrap_);
}

bool CHorizontalListContainer::OnKey(KeyAction key) {
  if (key == KeyAction::kHome) return FocusChainEnd(Area(), Edge::kStart);
  if (key == KeyAction::kEnd) return FocusChainEnd(Area(), Edge::kEnd);
  const std::optional<Direction> direction = DirectionOf(key);
  return direction && key != KeyAction::kTab && Step(*direction);
}

bool CHorizontalListContainer::Step(Direction direction) {
  WeakView next = FocusableNeighbour(direction);
  if (!next && no_wrap_) {
    if (direction == Direction::kBackwards) PassUp(WIDGET_EVENT_NAV_LEFT);
    return false;
  }
  if (!next) next = FirstFocusable(direction);
  if (!RevealAndFocus(Area(), next)) return false;
  if (activate_on_focus_ && next) next->DispatchKey(KeyAction::kEnter);
  return true;
}

void CHorizontalListContainer::OnEvent(WIDGET_EVENT event) {
  if (event == WIDGET_EVENT_NAV_LEFT || event == WIDGET_EVENT_NAV_RIGHT) {
    OnKey(*KeyOfEvent(event));
  } else if (event == WIDGET_EVENT_FOCUS_IN) {
    RememberAndMarkFocusedChild();
  } else {
    PassUp(event);
  }
}

}  // namespace ui
