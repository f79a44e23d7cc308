// The editor of a fan's duty over temperature. Its five children are the points of the manual curve.
#pragma once

#include <vector>

#include "ui/widgets/fan_plot.h"
#include "ui/widgets/widget_base.h"

namespace ui {

// The plot spans 100 degrees and 100 per cent.
Size FanPlotSize();
int TemperatureAtX(int x);
int DutyPercentAtY(int y);

// In the manual profile the three inner points can be dragged; they keep their order, and the curve never
// falls. The arrow keys move the one that has the focus. A drop or a step sends WIDGET_NOTIFY_ACTIVATE.
class CFanCurveContainer : public CWidgetBase {
 public:
  explicit CFanCurveContainer(CView& parent);

  // Its curves are in plot coordinates; the manual one is where the points were last saved.
  const FAN_PROFILE_RECORD& GetRecord() const { return record_; }
  // Takes the curves only. RestorePoints then moves the points.
  void SetRecord(const FAN_PROFILE_RECORD& record);

  FanProfileKind GetMode() const { return mode_; }
  // Call it after the points have been bound, since it decides which of them are shown.
  void SetMode(FanProfileKind mode);
  bool IsFanOff() const { return fan_off_; }
  void SetFanOff(bool fan_off);
  uint32_t GetVariant() const { return variant_; }
  void SetVariant(uint32_t variant) { variant_ = variant; }
  // Since the last save of the manual curve.
  bool IsChanged() const { return changed_; }
  void MarkChanged() { changed_ = true; }

  // Where the points are now.
  FAN_CURVE GetPoints() const;
  // Into the record, with the fan-off flag and the variant.
  void SavePoints();
  // In the manual profile, moves the points back to the record's.
  void RestorePoints();

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &area_; }
  void Paint(CLayer& layer) override;
  bool OnKey(engine::KeyAction) override { return false; }
  void OnEvent(WIDGET_EVENT event) override;
  void OnPointerUp(const PointerEvent& event) override;

 private:
  class CFanCurveLayout;

  void StepPoint(size_t index, int degrees, int percent);
  void OnPointMoved(CView& point);
  void OnPointMovedX(size_t index);
  void OnPointMovedY(size_t index);

  CView& area_;
  std::vector<CView*> points_;
  FAN_PROFILE_RECORD record_ = {};
  FanPlot plot_;
  FanProfileKind mode_ = FanProfileKind::kManual;
  uint32_t variant_ = 0;
  bool fan_off_ = false;
  bool changed_ = false;
  std::optional<Point> dragged_to_;  // during a drag, where the rules last put the point
};

}  // namespace ui
