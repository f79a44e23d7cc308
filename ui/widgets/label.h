// A block of text, and the rows of lists that are made of one.
#pragma once

#include <functional>

#include "ui/widgets/text_widget.h"

namespace ui {

// Shows its value as text. A click sends WIDGET_NOTIFY_LABEL_CLICK.
class CLabelWidget : public CTextWidget {
 public:
  explicit CLabelWidget(CView& parent);

  void ApplyProperties(const PropertyList& properties) override;
  void SetValue(WidgetValue value) override;
  void UpdateColours() override;
  void OnClick(const PointerEvent& event) override;

 private:
  int minimum_height_ = 0;
};

// A label that is as high as its text, and runs an action when it is activated.
class CListItemWidget : public CLabelWidget {
 public:
  CListItemWidget(CView& parent, int width);

  void SetListListener(std::function<void()> action) { action_ = std::move(action); }
  // Gives the row the focused look. The focus itself stays with its list.
  void SetHighlighted(bool highlighted);

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return nullptr; }
  void Activate() override;
  void OnClick(const PointerEvent&) override { Activate(); }

 private:
  std::function<void()> action_;
};

// A row on its own, as wide as its parent. A click or Enter sends WIDGET_NOTIFY_ACTIVATE.
class CSelectableItemWidget : public CListItemWidget {
 public:
  explicit CSelectableItemWidget(CView& parent);

  bool OnKey(engine::KeyAction key) override;
};

}  // namespace ui
