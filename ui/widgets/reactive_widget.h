// The bases of the widgets whose look follows the pointer, the focus and their state.
#pragma once

#include "ui/widgets/widget_base.h"

namespace ui {

// Runs UpdateColours after every change of look, and ignores the pointer unless it is active.
class CReactiveWidget : public CWidgetBase {
 public:
  using CWidgetBase::CWidgetBase;

  void SetState(WidgetState state) override;
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerLeave(const PointerEvent& event) override;
  void OnFocusIn() override;
  void OnFocusOut() override;
  void OnMarkChanged() override { UpdateColours(); }

 protected:
  // The pointer came or went, as IsHovered tells, and the colours are up to date.
  virtual void OnHoverChanged(const PointerEvent&) {}

  // For OnHoverChanged: lets the enclosing widget see the pointer come or go too.
  void ShareHoverWithParent(const PointerEvent& event);
  // For OnHoverChanged: sends WIDGET_NOTIFY_HOVER_IN with detail 0, or WIDGET_NOTIFY_HOVER_OUT with 1.
  void NotifyHover(bool hovered);
};

// A click or Enter activates it, which sends WIDGET_NOTIFY_ACTIVATE.
class CActivatableWidget : public CReactiveWidget {
 public:
  using CReactiveWidget::CReactiveWidget;

  void Activate() override;
  void OnClick(const PointerEvent& event) override;
  bool OnKey(engine::KeyAction key) override;
};

}  // namespace ui
