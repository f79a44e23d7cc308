// The scrolling lists: rows one below the other, and tabs or tiles side by side.
#pragma once

#include "ui/containers/container.h"
#include "ui/containers/layouts.h"
#include "ui/containers/scroll_view.h"

namespace ui {

// A container whose content scrolls behind its label view.
class CScrollingContainer : public CContainerWidget {
 public:
  CScrollingContainer(CView& parent, Axes drag_axes);

  CView* GetContentView() override { return &content_; }

 protected:
  // Slides `view` into sight and gives it the focus. False for null.
  bool RevealAndFocus(const ScrollArea& area, CView* view);
  // Home and End: the first or last widget of the whole focus chain. False when it is empty.
  bool FocusChainEnd(const ScrollArea& area, Edge edge);

  CScrollView& scroll_view_;
  CView& content_;
};

// A scrolling container whose children are stacked along an axis.
class CListContainer : public CScrollingContainer {
 public:
  void ApplyProperties(const PropertyList& properties) override;

 protected:
  CListContainer(CView& parent, Axis axis, Axes drag_axes);

  // The gap between the children is also the margin to which they are scrolled.
  ScrollArea Area() const;

 private:
  CVerticalListLayout& layout_;
};

class CVerticalListContainer : public CListContainer {
 public:
  // No key has this action. It scrolls like End, but the last item is only told of the focus in passing.
  static constexpr auto kVisitEnd = engine::KeyAction{25};

  explicit CVerticalListContainer(CView& parent);

  // Scrolls at once, and only if it must, until a rectangle of the screen is `margin` inside the list.
  void Reveal(const Rect& bounds, int margin);
  // How far the rows are scrolled up, once a running scroll has ended; and scrolling there at once, as far
  // as the rows reach. Together they bring a list that is built anew back to where the old one stood.
  int GetScrollOffset() const;
  void SetScrollOffset(int offset);

  bool OnKey(engine::KeyAction key) override;
  void OnEvent(WIDGET_EVENT event) override;

 private:
  void Step(Direction direction);
  CView* ScrollToEnd(Edge edge);
  void ShowFocused();
  void PageUp();
  void PageDown();
  void TurnPage(int distance);
  std::optional<Rect> ChildAcross(int screen_y) const;
};

class CHorizontalListContainer : public CListContainer {
 public:
  explicit CHorizontalListContainer(CView& parent);

  void ApplyProperties(const PropertyList& properties) override;
  bool OnKey(engine::KeyAction key) override;
  void OnEvent(WIDGET_EVENT event) override;

 private:
  bool Step(Direction direction);

  bool activate_on_focus_ = false;
  bool no_wrap_ = false;
};

}  // namespace ui
