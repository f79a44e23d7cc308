#include "ui/containers/drag_containers.h"

#include <algorithm>

namespace ui {
namespace {

using engine::KeyAction;

// Set in a row's view id, beside its 16-bit id, since 0 is an id like any other. The higher bits are
// the application's.
constexpr uint32_t kHasRowId = 1 << 16;

std::optional<uint16_t> RowIdOf(const CView& row) {
  return row.GetId() & kHasRowId ? std::optional<uint16_t>(row.GetId()) : std::nullopt;
}

}  // namespace

CLayoutContainer::CLayoutContainer(CView& parent)
    : CContainerWidget(parent),
      content_(GetLabelView().AddChild()),
      layout_(content_.SetLayoutOwner(std::make_unique<CTileFlowLayout>())) {
  StretchOverLabelView(content_);
}

void CLayoutContainer::ApplyProperties(const PropertyList& properties) {
  CContainerWidget::ApplyProperties(properties);
  layout_.margin = ScaleToScreen(layout_values_.margin);
  layout_.spacing = ScaleToScreen(layout_values_.gap);
  content_.RunLayout();
}

bool CLayoutContainer::OnKey(KeyAction key) {
  CFocusChain& chain = GetFocusChain();
  switch (key) {
    case KeyAction::kLeft:
    case KeyAction::kUp:
      return Focus(chain.Navigate(CFocusChain::Step::kPrevious));
    case KeyAction::kRight:
    case KeyAction::kDown:
      return Focus(chain.Navigate(CFocusChain::Step::kNext));
    case KeyAction::kEnd:
      return Focus(chain.Navigate(CFocusChain::Step::kLastEnabled));
    case KeyAction::kHome:
      chain.FocusFirst();
      return true;
    default:
      return false;
  }
}

// A tile turns the keys into events before this container is offered them.
void CLayoutContainer::OnEvent(WIDGET_EVENT event) {
  const std::optional<KeyAction> key = KeyOfEvent(event);
  if (!key || !OnKey(*key)) CContainerWidget::OnEvent(event);
}

CScrollLayoutContainer::CScrollLayoutContainer(CView& parent)
    : CScrollingContainer(parent, Axes::kBoth),
      layout_(content_.SetLayoutOwner(std::make_unique<CScrollContentLayout>())) {
  content_.AddChangeCallback(kChangeContent, [this] { FitViews(); });
}

void CScrollLayoutContainer::SetRowId(CView& row, uint16_t id) {
  row.SetId((row.GetId() & ~uint32_t{UINT16_MAX}) | kHasRowId | id);
}

void CScrollLayoutContainer::Relayout() {
  StopScrolling();
  content_.RunLayout();
  content_.SetPosition({});
}

void CScrollLayoutContainer::ApplyProperties(const PropertyList& properties) {
  CScrollingContainer::ApplyProperties(properties);
  const Axis axis = layout_values_.stacking == Stacking::kVertical ? Axis::kVertical : Axis::kHorizontal;
  layout_.SetOrientation(axis);
  layout_.start_offset = ScaleAlong(axis, layout_values_.gap.x);
  layout_.spacing = ScaleAlong(axis, layout_values_.gap.y);
  content_.RunLayout();
  FitViews();
}

void CScrollLayoutContainer::FitViews() {
  const Axis axis = layout_.GetOrientation();
  const Size size = GetView().GetSize();
  for (CView* view : {&GetLabelView(), &scroll_view_.GetView(), &content_}) {
    ResizeAlong(Across(axis), *view, Along(Across(axis), size) + layout_values_.overhang);
    ResizeAlong(axis, *view,
                view == &content_ ? layout_.GetExtent() : Along(axis, size) - 2 * Along(axis, label_inset_));
  }
}

void CScrollLayoutContainer::SetValue(WidgetValue value) {
  CScrollingContainer::SetValue(std::move(value));
  const std::span<const uint16_t> ids = value_.ids();
  const std::vector<WeakView>& rows = layout_.GetItems();
  if (ids.size() != rows.size()) return;
  for (size_t i = 0; i < ids.size(); ++i) {
    if (!RowIdOf(*rows[i])) SetRowId(*rows[i], ids[i]);
  }
}

// Always a permutation of the value, whatever the rows are: it ends up in variables such as BootOrder.
std::vector<uint16_t> CScrollLayoutContainer::CurrentOrder() const {
  std::vector<uint16_t> order(value_.ids().begin(), value_.ids().end());
  std::vector<size_t> places;  // in the value, of each row
  for (const CView* row : layout_.GetItems()) {
    for (size_t i = 0; i < order.size(); ++i) {
      if (order[i] != RowIdOf(*row) || std::ranges::count(places, i)) continue;
      places.push_back(i);
      break;
    }
  }

  std::vector<size_t> ascending = places;
  std::ranges::sort(ascending);
  for (size_t i = 0; i < places.size(); ++i) order[ascending[i]] = value_.ids()[places[i]];
  return order;
}

void CScrollLayoutContainer::OnPointerUp(const PointerEvent&) {
  if (!content_.GetFirstChild()) return;
  layout_.Settle(content_);
  Notify(Gate::kUserData, {WIDGET_NOTIFY_ACTIVATE, CurrentOrder()});
}

CWidgetBase::ScrollArea CScrollLayoutContainer::Area() const {
  return {content_, GetLabelView(), layout_.GetOrientation(), layout_.spacing};
}

bool CScrollLayoutContainer::OnKey(KeyAction key) {
  if (key == KeyAction::kHome) return FocusChainEnd(Area(), Edge::kStart);
  if (key == KeyAction::kEnd) return FocusChainEnd(Area(), Edge::kEnd);
  const std::optional<Direction> direction = DirectionOf(key);
  if (!direction || key == KeyAction::kTab) return false;

  if (!RevealAndFocus(Area(), FocusableNeighbour(*direction))) {
    PassUp(direction == Direction::kBackwards ? WIDGET_EVENT_NAV_UP : WIDGET_EVENT_NAV_DOWN);
  }
  return true;
}

void CScrollLayoutContainer::OnEvent(WIDGET_EVENT event) {
  if (event == WIDGET_EVENT_FOCUS_IN) return RememberAndMarkFocusedChild();
  if (event == WIDGET_EVENT_FOCUS_OUT) return;

  // A horizontal list takes Left and Right; a vertical one all the other keys but Tab.
  const std::optional<KeyAction> key = KeyOfEvent(event);
  const bool sideways = key == KeyAction::kLeft || key == KeyAction::kRight;
  if (key && key != KeyAction::kTab && sideways == (layout_.GetOrientation() == Axis::kHorizontal)) {
    OnKey(*key);
  } else {
    PassUp(event);
  }
}

}  // namespace ui
