// The current option of a one-of value, with a drop-down list of all of them.
#pragma once

#include "ui/widgets/text_widget.h"

namespace ui {

class CListBoxWidget;
class CSetupItemWidget;

// Choosing an option, even the current one, sends WIDGET_NOTIFY_ACTIVATE with its index. The selector
// shows it when its owner sets it as the value.
class COptionWidget : public CTextWidget {
 public:
  explicit COptionWidget(CView& parent);
  ~COptionWidget() override;

  bool IsOpen() const { return open_; }
  void OpenDropDown();
  void CloseDropDown();

  void ApplyProperties(const PropertyList& properties) override;

  void SetModel(ValueModel model) override;
  void SetValue(WidgetValue value) override;
  void SetState(WidgetState state) override;
  void UpdateColours() override;

  bool OnKey(engine::KeyAction key) override;
  void OnClick(const PointerEvent& event) override;
  void OnPointerUpOutside(const PointerEvent& event) override;
  void OnFocusOut() override;

 private:
  void PassPropertiesToParts(const PropertyList& properties);
  void PlaceParts();
  void LoadList();
  void PlaceList();
  void ShowCurrentOption();
  void ShowDecoration();
  Look LookWithTextColour() const;
  void OnDropButtonEvent(const Notification& notification);
  void OnListEvent(const Notification& notification);

  // A view that opening brought to the front, and the sibling that it stood before.
  struct RaisedView {
    WeakView view;
    WeakView next;
  };
  static RaisedView Raise(CView& view);
  static void PutBack(const RaisedView& raised);

  CSetupItemWidget& drop_button_;
  CListBoxWidget& list_;
  RaisedView raised_row_;
  RaisedView raised_self_;
  // What the properties gave; an option's tag overrides these only while that option is shown.
  LookColours plain_text_colours_ = text_colours_;
  LookColours plain_interior_colours_ = interior_colours_;
  bool list_has_model_ = false;
  bool open_ = false;
  bool display_only_ = false;
  bool keep_list_on_screen_ = true;
};

}  // namespace ui
