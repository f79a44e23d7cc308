// The date, weekday and time of the platform's clock, with a small picture button.
#pragma once

#include "ui/core/repeat_timer.h"
#include "ui/widgets/reactive_widget.h"

namespace ui {

class CSetupItemWidget;

// A click on it or on its button, or Enter, sends WIDGET_NOTIFY_ACTIVATE. The button shows its icons.
class CClockWidget : public CActivatableWidget {
 public:
  explicit CClockWidget(CView& parent);

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override;
  void SetState(WidgetState state) override;
  void UpdateColours() override;

 private:
  void OnHoverChanged(const PointerEvent& event) override { ShareHoverWithParent(event); }
  void OnClockButton(const Notification& notification);
  void Refresh();

  CTextLabel& date_;
  CTextLabel& time_;
  CTextLabel& weekday_;
  CSetupItemWidget& button_;
  CRepeatTimer::Handle tick_;
};

}  // namespace ui
