// A small graph: the history of a sampled value, or the curve of a fan's current profile.
#pragma once

#include <vector>

#include "ui/widgets/fan_plot.h"
#include "ui/widgets/widget_base.h"

namespace ui {

class CFanProfileWidget : public CWidgetBase {
 public:
  using CWidgetBase::CWidgetBase;

  // The history has one sample for each column of pixels; the oldest drops out on the left.
  void AppendSample(uint16_t sample);
  // Its curves are in the pixels of this widget.
  void SetRecord(const FAN_PROFILE_RECORD& record);

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &GetView(); }
  void Paint(CLayer& layer) override;

 private:
  void PaintHistory(SkCanvas& canvas) const;

  GraphForm form_ = GraphForm::kHistory;
  std::vector<uint16_t> samples_;
  int full_scale_ = 0;
  FAN_PROFILE_RECORD record_ = {};
  FanPlot plot_ = {.offset = {}, .line_width = 2};
  Colour curve_colour_ = kCyan;
};

}  // namespace ui
