// A needle on a round scale from 0 to 900, with the value as text.
#pragma once

#include <array>

#include "ui/widgets/widget_base.h"

namespace ui {

class CDialGaugeWidget : public CWidgetBase {
 public:
  explicit CDialGaugeWidget(CView& parent);

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &GetView(); }
  void SetValue(WidgetValue value) override;

  void Paint(CLayer& layer) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  void PlaceText();

  std::array<CView*, 2> needles_;
  CTextLabel& label_;
  int start_angle_ = 0;
  int end_angle_ = 0;
};

}  // namespace ui
