#include "ui/containers/page_container.h"

#include <algorithm>
#include <cstdlib>

#include "ui/core/application.h"

namespace ui {
namespace {

using engine::KeyAction;
using Step = CFocusChain::Step;

bool Is(const CView* view, ContainerClass container_class) {
  const CWidgetBase* widget = WidgetOf(view);
  return widget && widget->IsOwnedBy(container_class);
}

// Lets the list around the last widget scroll to it. A page would only start over.
void OfferEndToAncestors(const CView& view) {
  for (WeakView above = view.GetParent(); above && !Is(above, ContainerClass::kPage);) {
    if (above->DispatchKey(KeyAction::kEnd) || !above) return;
    above = above->GetParent();
  }
}

bool MovesVertically(NavigationMode mode) {
  return mode == NavigationMode::kWrap || mode == NavigationMode::kPassAtEnds;
}

bool PassesVertical(NavigationMode mode, Direction direction) {
  return mode == NavigationMode::kPassVertical ||
         mode == (direction == Direction::kForwards ? NavigationMode::kPassDown : NavigationMode::kPassUp);
}

// The visible, enabled views inside `view` that can take the focus.
void CollectControls(const CView& view, std::vector<CView*>& controls) {
  for (CView& child : view.Children()) {
    if (!child.IsVisible()) continue;
    if (!child.IsFocusable()) {
      CollectControls(child, controls);
    } else if (child.IsEnabled()) {
      controls.push_back(&child);
    }
  }
}

bool InOneRow(const Rect& a, const Rect& b) { return a.y < b.bottom() && b.y < a.bottom(); }

// The control of `page` that an arrow key reaches from `from` in a grid, or null where the focus stays.
CView* GridNeighbour(const CView& page, const CView& from, KeyAction key) {
  std::vector<CView*> controls;
  CollectControls(page, controls);
  const Rect start = from.GetBounds();
  const auto offset_x = [start](const CView* view) {
    return view->GetBounds().centre().x - start.centre().x;
  };
  const bool forwards = key == KeyAction::kRight || key == KeyAction::kDown;
  // Each control that the key can go to, ranked: the nearer ranks lower.
  std::vector<std::pair<CView*, std::pair<int, int>>> reachable;
  if (key == KeyAction::kLeft || key == KeyAction::kRight) {
    // Ahead in the row first, then round from its other end: those behind, farthest first.
    for (CView* view : controls) {
      if (view == &from || !InOneRow(view->GetBounds(), start)) continue;
      const int ahead = forwards ? offset_x(view) : -offset_x(view);
      reachable.push_back({view, ahead > 0 ? std::pair(0, ahead) : std::pair(1, ahead)});
    }
  } else {
    for (CView* view : controls) {
      const Rect area = view->GetBounds();
      const int gap = forwards ? area.y - start.bottom() : start.y - area.bottom();
      if (gap >= 0) reachable.push_back({view, {gap, std::abs(offset_x(view))}});
    }
  }
  const auto nearest = std::ranges::min_element(reachable, {}, &decltype(reachable)::value_type::second);
  return nearest == reachable.end() ? nullptr : nearest->first;
}

}  // namespace

CPageContainer::CPageContainer(CView& parent)
    : CContainerWidget(parent),
      transition_(GetView(), {.duration_ms = kSlideMilliseconds,
                              .interpolator = InterpolateCubic,
                              .on_step = [this](double progress) { StepTransition(progress); },
                              .on_end = [this] { EndTransition(); }}) {
  container_class_ = ContainerClass::kPage;
}

CPageContainer::~CPageContainer() {
  if (transition_.IsRunning()) GetUiApplication().SetNodeRefreshEnabled(true);
}

void CPageContainer::ApplyProperties(const PropertyList& properties) {
  CContainerWidget::ApplyProperties(properties);
  properties.Read(WIDGET_PROP_NAVIGATION_MODE, mode_);
  if (const auto period = properties.Get(WIDGET_PROP_TICK_PERIOD))
    tick_ = GetRepeatTimer().AddView(GetView(), *period);
  if (const auto clip = properties.Get<bool>(WIDGET_PROP_CLIP_CHILDREN)) {
    GetView().SetClipChildren(*clip);
    GetLabelView().SetClipChildren(*clip);
  }
}

// Hiding a page as it starts to fade changes nothing on the screen, so the part of the screen under it need
// not be composed again for the key that started the fade.
void CPageContainer::SetState(WidgetState state) {
  hidden_after_fade_ = state == WidgetState::kHidden && IsFadingOut();
  CContainerWidget::SetState(hidden_after_fade_ ? WidgetState::kDisabled : state);
}

bool CPageContainer::OnKey(KeyAction key) {
  return MoveAlongFocusChain(key) || Notify(Gate::kAlways, {NotifyCodeOf(key)}).handled;
}

bool CPageContainer::MoveAlongFocusChain(KeyAction key) {
  CFocusChain& chain = GetFocusChain();
  if (const std::optional<Direction> direction = DirectionOf(key)) {
    const bool forwards = direction == Direction::kForwards;
    return Focus(chain.Navigate(forwards ? Step::kNext : Step::kPrevious)) ||
           Focus(chain.Navigate(forwards ? Step::kFirst : Step::kLast));
  }
  if (key == KeyAction::kHome) {
    chain.FocusFirst();
    return true;
  }
  if (key != KeyAction::kEnd) return false;

  const WeakView last = chain.Navigate(Step::kLastEnabled);
  if (!Focus(last)) return false;
  if (last) OfferEndToAncestors(*last);
  return true;
}

void CPageContainer::OnEvent(WIDGET_EVENT event) {
  // The list that has closed may have covered more of the page than the selector's own row.
  if (event == WIDGET_EVENT_DROPDOWN_CLOSED) GetView().SetNeedsRender();
  if (mode_ == NavigationMode::kPassAll || event == WIDGET_EVENT_DROPDOWN_CLOSED) return PassUp(event);

  const bool is_row = mode_ == NavigationMode::kRow;
  if (event == WIDGET_EVENT_FOCUS_IN) return is_row ? RememberFocusedChild() : RememberAndMarkFocusedChild();
  if (const std::optional<Direction> direction = DirectionOf(KeyOfEvent(event))) {
    is_row ? NavigateRow(event, *direction) : Navigate(event, *direction);
  }
}

void CPageContainer::Navigate(WIDGET_EVENT event, Direction direction) {
  if (event == WIDGET_EVENT_NAV_NEXT) return PassUp(event);
  if ((event == WIDGET_EVENT_NAV_UP || event == WIDGET_EVENT_NAV_DOWN) && !MovesVertically(mode_)) {
    if (PassesVertical(mode_, direction)) PassUp(event);
    return;
  }

  const bool has_ends = mode_ == NavigationMode::kPassAtEnds || mode_ == NavigationMode::kConfined;
  if (!has_ends || IsTopLevel()) return FocusRound(direction);
  if (!Focus(FocusableNeighbour(direction)) && mode_ == NavigationMode::kPassAtEnds) PassUp(event);
}

void CPageContainer::NavigateRow(WIDGET_EVENT event, Direction direction) {
  if (event == WIDGET_EVENT_NAV_NEXT) return FocusRound(direction);
  if (event == WIDGET_EVENT_NAV_UP || event == WIDGET_EVENT_NAV_DOWN) return;
  if (!Focus(FocusableNeighbour(direction))) PassUp(event);
}

bool CPageContainer::IsTopLevel() const {
  for (const CView* above = GetView().GetParent(); above; above = above->GetParent()) {
    if (WidgetOf(above)) return false;
  }
  return true;
}

void CPageContainer::StartSlideIn() {
  fading_ = false;
  GetView().SetAlpha(kOpaque);
  StartTransition();
}

void CPageContainer::StartFadeOut() {
  fading_ = true;
  GetView().SetVisible(true);
  StartTransition();
}

void CPageContainer::FinishTransition() {
  if (!transition_.IsRunning()) return;
  transition_.Stop();
  StepTransition(1);
  EndTransition();
}

void CPageContainer::StartTransition() {
  if (!home_) home_ = GetView().GetPosition();
  StepTransition(0);
  transition_.Start();
  GetUiApplication().SetNodeRefreshEnabled(false);
}

void CPageContainer::StepTransition(double progress) {
  if (fading_) return GetView().SetAlpha(Tween(kOpaque, 0, progress));
  GetView().SetPosition(Tween(*home_ + Point{GetView().GetWidth(), 0}, *home_, progress));
}

void CPageContainer::EndTransition() {
  if (fading_) {
    GetView().SetAlpha(kOpaque);
    GetView().SetVisible(false);
  }
  if (std::exchange(hidden_after_fade_, false)) CContainerWidget::SetState(WidgetState::kHidden);
  GetUiApplication().SetNodeRefreshEnabled(true);
}

CVelkSetupPageContainer::CVelkSetupPageContainer(CView& parent) : CPageContainer(parent) {
  container_class_ = ContainerClass::kVelkSetupPage;
}

void CVelkSetupPageContainer::OnEvent(WIDGET_EVENT event) {
  if (event == WIDGET_EVENT_NAV_LEFT || event == WIDGET_EVENT_NAV_RIGHT) {
    SendToTabStrip(*KeyOfEvent(event));
  } else if (event == WIDGET_EVENT_NAV_NEXT) {
    PassUp(event);
  } else if (event == WIDGET_EVENT_FOCUS_IN) {
    RememberAndMarkFocusedChild();
    ReportPageFocus();
  }
}

void CVelkSetupPageContainer::SendToTabStrip(KeyAction key) {
  for (CView& child : GetView().Children()) {
    if (!Is(&child, ContainerClass::kHorizontalList)) continue;
    child.DispatchKey(key);
    return;
  }
}

void CVelkSetupPageContainer::ReportPageFocus() {
  const CView* view = GetView().GetFocusDelegate();
  if (!Is(view, ContainerClass::kPage)) return;
  while (view->GetFocusDelegate()) view = view->GetFocusDelegate();
  if (const CWidgetBase* focused = WidgetOf(view)) {
    Notify(Gate::kAlways, {.code = WIDGET_NOTIFY_PAGE_FOCUS, .focused = focused->GetUserData()});
  }
}

CAnimatedPageContainer::CAnimatedPageContainer(CView& parent)
    : CPageContainer(parent),
      move_(GetView(), kSlideMilliseconds, [this] { GetView().SetPosition(rest_); }) {}

void CAnimatedPageContainer::StartMove(Point from, Point to, Point rest) {
  rest_ = rest;
  move_.Start(GetView(), from, to);
}

void CAnimatedPageContainer::OnEvent(WIDGET_EVENT event) {
  if (event == WIDGET_EVENT_FOCUS_IN) return RememberAndMarkFocusedChild();
  const std::optional<KeyAction> key = KeyOfEvent(event);
  const std::optional<Direction> direction = DirectionOf(key);
  if (!direction) return;
  const CView* focused = GetFocusChain().Navigate(CFocusChain::Step::kFocused);
  if (mode() == NavigationMode::kAlongChain) {
    MoveAlongFocusChain(*key);
  } else if (mode() == NavigationMode::kGrid && key != KeyAction::kTab && focused) {
    Focus(GridNeighbour(GetView(), *focused, *key));
  } else if (GetView().GetFocusDelegate()) {
    FocusRound(*direction);
  }
}

}  // namespace ui
