// A group whose children flow into rows, highlighted while it holds the focus or the pointer.
#pragma once

#include "ui/containers/container.h"
#include "ui/containers/layouts.h"

namespace ui {

class CPlacementContainer : public CContainerWidget {
 public:
  explicit CPlacementContainer(CView& parent);

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &content_; }
  bool OnKey(engine::KeyAction) override { return false; }
  void OnEvent(WIDGET_EVENT event) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  void Navigate(WIDGET_EVENT event);
  void ShowHighlight(Colour colour);
  void HideHighlight();

  CView& highlight_;
  CView& content_;
  CPlacementLayout& layout_;
  PlacementMode mode_ = PlacementMode::kPassKeys;
};

}  // namespace ui
