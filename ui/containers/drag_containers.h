// The containers whose children the user re-orders by dragging: tiles, and a scrolling list.
#pragma once

#include "ui/containers/drag_layouts.h"
#include "ui/containers/list_container.h"

namespace ui {

class CLayoutContainer : public CContainerWidget {
 public:
  explicit CLayoutContainer(CView& parent);

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &content_; }
  void OnPointerUp(const PointerEvent&) override { layout_.Settle(content_); }
  bool OnKey(engine::KeyAction key) override;
  void OnEvent(WIDGET_EVENT event) override;

 private:
  CView& content_;
  CTileFlowLayout& layout_;
};

// Its value is a list of ids. After a drop it sends WIDGET_NOTIFY_ACTIVATE with that list in the rows' new
// order; ids that have no row keep their places in it.
class CScrollLayoutContainer : public CScrollingContainer {
 public:
  explicit CScrollLayoutContainer(CView& parent);

  // Says which id a row stands for. Needed when the value holds ids without a row.
  static void SetRowId(CView& row, uint16_t id);

  // Lays the rows out again and scrolls back to the start.
  void Relayout();

  void ApplyProperties(const PropertyList& properties) override;
  // With exactly one id for each row, the rows that have none yet take them in order.
  void SetValue(WidgetValue value) override;
  void OnPointerUp(const PointerEvent& event) override;
  bool OnKey(engine::KeyAction key) override;
  void OnEvent(WIDGET_EVENT event) override;
  void OnWidthChanged() override { FitViews(); }
  void OnHeightChanged() override { FitViews(); }

 private:
  ScrollArea Area() const;
  void FitViews();
  std::vector<uint16_t> CurrentOrder() const;

  CScrollContentLayout& layout_;
};

}  // namespace ui
