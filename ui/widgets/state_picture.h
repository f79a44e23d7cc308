// The widgets that consist of a picture by look, with a second picture that can lie over it.
#pragma once

#include "ui/widgets/reactive_widget.h"

namespace ui {

struct PictureStack {
  explicit PictureStack(CView& parent) : base(parent.AddChild()), overlay(parent.AddChild()) {}

  // No `picture` keeps the one that is shown; no `over` takes the overlay away.
  void Show(Picture picture, Picture over = {});

  CView& base;
  CView& overlay;
};

// Shows its normal or disabled picture, and the hovered one over it under the pointer.
class CStatePictureWidget : public CReactiveWidget {
 public:
  explicit CStatePictureWidget(CView& parent);

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &stack_.base; }
  void UpdateColours() override;

 private:
  PictureStack stack_;
};

// Its value is a short white text, in the middle of the picture unless the properties place it.
class CCentredLabelWidget : public CStatePictureWidget {
 public:
  explicit CCentredLabelWidget(CView& parent);

  void ApplyProperties(const PropertyList& properties) override;
  void SetValue(WidgetValue value) override;

 private:
  static constexpr Point kCentred = {-1, -1};

  CTextLabel& label_;
  Point label_position_ = kCentred;
};

// A picture button whose owner says whether it is selected. A click or Enter sends WIDGET_NOTIFY_ACTIVATE.
// Its pictures by look mean: normal, not selected; hovered, selected; focused, not selected and
// highlighted; hovered and focused, selected and highlighted. It knows the greyed flag.
class CStateToggleWidget : public CActivatableWidget {
 public:
  explicit CStateToggleWidget(CView& parent);

  bool IsSelected() const { return selected_; }
  void SetSelected(bool selected);

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &stack_.base; }
  void UpdateColours() override;

 private:
  PictureStack stack_;
  bool selected_ = false;
};

}  // namespace ui
