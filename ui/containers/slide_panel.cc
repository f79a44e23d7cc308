#include "ui/containers/slide_panel.h"

#include "ui/core/pointer_dispatcher.h"

namespace ui {
namespace {

using engine::KeyAction;

constexpr uint32_t kSlideMilliseconds = 700;
constexpr int kCornerSize = 20;

}  // namespace

CSlidePanelContainer::CSlidePanelContainer(CView& parent)
    : CContainerWidget(parent),
      content_(GetLabelView().AddChild()),
      layout_(content_.SetLayoutOwner(std::make_unique<CVerticalListLayout>(Axis::kHorizontal))),
      slide_(GetView(), kSlideMilliseconds, [this] { OnSlideEnd(); }) {
  content_.SetVisible(false);
  StretchOverLabelView(content_);
}

void CSlidePanelContainer::ApplyProperties(const PropertyList& properties) {
  CContainerWidget::ApplyProperties(properties);
  if (layout_values_.stacking != Stacking::kNone) {
    layout_.axis = layout_values_.stacking == Stacking::kVertical ? Axis::kVertical : Axis::kHorizontal;
    layout_.start = ScaleAlong(layout_.axis, layout_values_.list_start);
    layout_.spacing = ScaleAlong(layout_.axis, layout_values_.list_gap);
  }
  ShowPicture(content_, pictures_[Look::kNormal]);
  content_.RunLayout();
}

// These two ask where the pointer is on the screen, since an event may come up from any child.
void CSlidePanelContainer::OnPointerEnter(const PointerEvent&) {
  const Point at = GetPointerDispatcher().GetPosition() - GetView().GetBounds().origin();
  if (at.x >= GetView().GetWidth() - kCornerSize && at.y <= kCornerSize) Slide(true);
}

void CSlidePanelContainer::OnPointerLeave(const PointerEvent&) {
  if (GetPointerDispatcher().GetPosition().x < GetView().GetAbsoluteX()) Slide(false);
}

void CSlidePanelContainer::Slide(bool open) {
  if (slide_.IsRunning() || open == open_) return;
  open_ = open;
  if (!home_) home_ = GetView().GetPosition();

  const Point away = *home_ + Point{GetView().GetWidth(), 0};
  content_.SetVisible(true);
  slide_.Start(GetView(), open ? away : *home_, open ? *home_ : away);
  for (CView& child : content_.Children()) GetFocusChain().Add(child, open);
}

// A closed panel returns home empty, where its corner waits for the pointer.
void CSlidePanelContainer::OnSlideEnd() {
  GetView().SetPosition(*home_);
  if (open_) return;
  content_.SetVisible(false);
  GetFocusChain().GetCurrent();  // Takes the focus out of the panel.
}

bool CSlidePanelContainer::OnKey(KeyAction key) {
  return (key == KeyAction::kUp || key == KeyAction::kDown) && Focus(FocusableNeighbour(*DirectionOf(key)));
}

void CSlidePanelContainer::OnEvent(WIDGET_EVENT event) {
  if (event == WIDGET_EVENT_NAV_UP || event == WIDGET_EVENT_NAV_DOWN) {
    OnKey(*KeyOfEvent(event));
  } else if (event == WIDGET_EVENT_FOCUS_IN) {
    RememberFocusedChild();
  } else {
    PassUp(event);
  }
}

}  // namespace ui
