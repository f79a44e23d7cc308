// An entry with two actions: its main one, and removal through a mark at its right end.
#pragma once

#include "ui/widgets/icon_text_widget.h"

namespace ui {

// Sends WIDGET_NOTIFY_ACTIVATE with one of two details. Enter and a click on its body do nothing.
class CButtonWidget : public CIconTextWidget {
 public:
  static constexpr uint64_t kMainAction = 3;    // F4, or the tertiary button on the body
  static constexpr uint64_t kRemoveAction = 0;  // Delete, or a click at the right end

  explicit CButtonWidget(CView& parent);

  void ApplyProperties(const PropertyList& properties) override;
  void SetValue(WidgetValue value) override;
  void Activate() override;
  void UpdateColours() override;

  bool OnKey(engine::KeyAction key) override;
  void OnClick(const PointerEvent& event) override;
  void OnTertiaryPress(const PointerEvent& event) override;
  void OnPointerEnter(const PointerEvent& event) override;
  void OnFocusOut() override;

 private:
  void OnHoverChanged(const PointerEvent& event) override { ShareHoverWithParent(event); }
  void Report(uint64_t action) { Notify(Gate::kUserDataAndFocusable, {WIDGET_NOTIFY_ACTIVATE, action}); }
  bool IsInRightStrip(Point at) const;
  Rect IndicatorZone() const;

  CView& indicator_;
  Picture indicator_picture_;
  Picture hovered_indicator_picture_;
  bool pointer_over_indicator_ = false;
};

}  // namespace ui
