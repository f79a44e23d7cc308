// A rule between groups of items.
#pragma once

#include "ui/widgets/widget_base.h"

namespace ui {

// One line along its view, in the view's foreground colour.
class CSeparatorLine : public CUiObject {
 public:
  enum class Style {
    kEdge,    // a hairline on the bottom or right edge
    kCentre,  // as thick as the view
    kGlowFromRight,
    kGlowFromLeft,
    kGlowFromCentre,
  };

  explicit CSeparatorLine(CView& parent, Style style = Style::kCentre, Axis axis = Axis::kHorizontal)
      : CUiObject(parent), style_(style), axis_(axis) {}

  void Paint(CLayer& layer) override;

 private:
  Style style_;
  Axis axis_;
};

class CSeparatorWidget : public CWidgetBase {
 public:
  explicit CSeparatorWidget(CView& parent);

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &line_; }
  void OnYChanged() override { Centre(); }
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  // Whichever of the position and the size is given first.
  void Centre() { line_.SetY(GetLabelView().GetHeight() / 2); }

  CView& line_;
};

}  // namespace ui
