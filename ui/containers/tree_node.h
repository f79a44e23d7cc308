// A node of a tree inside a vertical list: a title bar above children that can be folded away.
#pragma once

#include "ui/containers/container.h"
#include "ui/containers/layouts.h"

namespace ui {

class CVerticalListContainer;

class CTreeNodeContainer : public CContainerWidget {
 public:
  explicit CTreeNodeContainer(CView& parent);

  bool IsExpanded() const { return expanded_; }
  void ExpandTreeNode() { SetExpanded(true); }
  void CollapseTreeNode() { SetExpanded(false); }

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &body_; }
  void SetValue(WidgetValue value) override;
  // Collapses the node. One inside another node stays hidden until that expands, or for good unless it
  // is active.
  void SetState(WidgetState state) override;

  void Paint(CLayer& layer) override;
  void OnClick(const PointerEvent& event) override;
  void OnTertiaryPress(const PointerEvent&) override {}
  void OnPointerEnter(const PointerEvent& event) override;
  void OnPointerLeave(const PointerEvent& event) override;
  bool OnKey(engine::KeyAction key) override;
  void OnFocusIn() override;
  void OnFocusOut() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void OnEvent(WIDGET_EVENT event) override;

 private:
  // The first node that can have the focus, from `start` on among its siblings.
  static CTreeNodeContainer* FirstItem(CView* start, Direction direction);

  void SetExpanded(bool expanded);
  bool ShowsChildren() const { return expandable_ && expanded_ && !suppressed_; }
  void NotifyActivated() { Notify(Gate::kUserDataAndFocusable, {WIDGET_NOTIFY_ACTIVATE, 0}); }

  CTreeNodeContainer* FindParentNode() const;
  CVerticalListContainer* FindListContainer() const;
  // The neighbours in reading order.
  CTreeNodeContainer* PreviousItem() const;
  CTreeNodeContainer* NextItem() const;
  CView* Neighbour(Direction direction) const;
  void TurnPage(Direction direction);

  CView& body_;
  CTextLabel& title_;
  CTreeNodeLayout& layout_;
  Picture expanded_arrow_;
  Picture collapsed_arrow_;
  Picture icon_;
  Picture hovered_icon_;
  bool expandable_ = false;
  bool expanded_ = false;
  bool suppressed_ = false;
  bool pointer_over_icon_ = false;
};

}  // namespace ui
