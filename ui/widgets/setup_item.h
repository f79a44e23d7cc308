// The general-purpose item of the setup pages: a prompt, a tab, a tile or a dialog's button.
#pragma once

#include "ui/widgets/icon_text_widget.h"

namespace ui {

// Sends WIDGET_NOTIFY_ACTIVATE, reports the focus and, if asked to, the pointer. It knows the greyed flag.
class CSetupItemWidget : public CIconTextWidget {
 public:
  using CIconTextWidget::CIconTextWidget;

  // Shows a caption in place of a value.
  void SetItemText(std::u16string_view text);

  void SetValue(WidgetValue value) override;
  void Activate() override;
  void UpdateColours() override;

  void OnClick(const PointerEvent& event) override;
  void OnFocusIn() override;
  void OnFocusOut() override;

 private:
  void ApplyPartProperty(WIDGET_PROPERTY_ID id, int number) override;
  void OnHoverChanged(const PointerEvent& event) override;
  void ShowTextBelowIcon(std::u16string_view text);
  void GrowToText();

  bool activate_on_focus_ = false;
  bool activate_unfocusable_ = false;
  bool hover_notify_ = false;
};

}  // namespace ui
