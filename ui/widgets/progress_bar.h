// A white box with a bar that shows its value as a share of the full scale.
#pragma once

#include "ui/widgets/widget_base.h"

namespace ui {

class CProgressWidget : public CWidgetBase {
 public:
  explicit CProgressWidget(CView& parent);

  // Counts from the next value on. Without a full scale, values are percentages.
  void SetFullScale(uint32_t full_scale) { full_scale_ = full_scale; }

  void ApplyProperties(const PropertyList& properties) override;
  void SetValue(WidgetValue value) override;
  void SetState(WidgetState state) override;
  void OnHeightChanged() override;

 private:
  CView& bar_;
  uint32_t full_scale_ = 0;
};

}  // namespace ui
