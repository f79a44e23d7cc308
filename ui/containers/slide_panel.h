// A panel that slides in from the right when the pointer touches its top right corner, and out again when
// the pointer leaves it to the left.
#pragma once

#include "ui/containers/container.h"
#include "ui/containers/layouts.h"

namespace ui {

class CSlidePanelContainer : public CContainerWidget {
 public:
  explicit CSlidePanelContainer(CView& parent);

  bool IsOpen() const { return open_; }

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &content_; }
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerLeave(const PointerEvent& event) override;
  bool OnKey(engine::KeyAction key) override;
  void OnEvent(WIDGET_EVENT event) override;

 private:
  void Slide(bool open);
  void OnSlideEnd();

  CView& content_;
  CVerticalListLayout& layout_;
  PositionTween slide_;
  std::optional<Point> home_;
  bool open_ = false;
};

}  // namespace ui
