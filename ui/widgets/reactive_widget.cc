#include "ui/widgets/reactive_widget.h"

namespace ui {

void CReactiveWidget::SetState(WidgetState state) {
  CWidgetBase::SetState(state);
  if (state != WidgetState::kHidden) UpdateColours();
}

void CReactiveWidget::OnPointerEnter(const PointerEvent& event) {
  if (!IsActive() || hovered_) return;
  CWidgetBase::OnPointerEnter(event);
  UpdateColours();
  OnHoverChanged(event);
}

void CReactiveWidget::OnPointerLeave(const PointerEvent& event) {
  // A widget that was disabled under the pointer must still see it go, or it would stay hovered.
  if (!IsActive() && !hovered_) return;
  CWidgetBase::OnPointerLeave(event);
  UpdateColours();
  OnHoverChanged(event);
}

void CReactiveWidget::OnFocusIn() {
  CWidgetBase::OnFocusIn();
  UpdateColours();
}

void CReactiveWidget::OnFocusOut() {
  CWidgetBase::OnFocusOut();
  UpdateColours();
}

void CReactiveWidget::ShareHoverWithParent(const PointerEvent& event) {
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): it is the root class that hands the event on.
  hovered_ ? CUiObject::OnPointerEnter(event) : CUiObject::OnPointerLeave(event);
}

void CReactiveWidget::NotifyHover(bool hovered) {
  Notify(Gate::kUserDataAndFocusable, {hovered ? WIDGET_NOTIFY_HOVER_IN : WIDGET_NOTIFY_HOVER_OUT, !hovered});
}

void CActivatableWidget::Activate() {
  Notify(Gate::kUserDataAndFocusable, {WIDGET_NOTIFY_ACTIVATE});
  UpdateColours();
}

void CActivatableWidget::OnClick(const PointerEvent&) {
  if (IsActive()) Activate();
}

bool CActivatableWidget::OnKey(engine::KeyAction key) {
  if (key != engine::KeyAction::kEnter) return CReactiveWidget::OnKey(key);
  // A widget greyed out under the focus (often by its own change) keeps the key from its page but
  // answers it no more than it would a click.
  if (IsActive()) Activate();
  return true;
}

}  // namespace ui
