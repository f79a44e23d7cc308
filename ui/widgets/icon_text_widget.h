// What setup items and push buttons share: a text on a body that shows a picture by look, and an icon.
#pragma once

#include "ui/widgets/reactive_widget.h"

namespace ui {

class CIconTextWidget : public CActivatableWidget {
 public:
  explicit CIconTextWidget(CView& parent);

  CTextLabel& GetTextLabel() const { return label_; }

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &body_; }

 protected:
  // For the numeric properties, in the order of the list.
  virtual void ApplyPartProperty(WIDGET_PROPERTY_ID id, int number);

  bool HasIconBeside() const { return icon_mode_ == ICON_MODE_LEFT || icon_mode_ == ICON_MODE_RIGHT; }
  // Sets the text within `width`. A label with an automatic size then takes the text's own width.
  void SetTextWithin(std::u16string_view text, int width);
  // Shrinks the widget around the text, and the icon beside it if there is one.
  void ShrinkAroundText();

  // Marked, and with no look of its own to show.
  bool IsOnlyMarked(Look look) const { return look == Look::kNormal && GetView().IsMarked(); }
  // The picture of that look, or else its background. A marked widget has a faint focused look.
  void ShowBody(Look look);
  void ShowIcon(Look look);
  void ShowValueBackground(Look look);

  CView& icon_;
  CView& body_;
  CTextLabel& label_;
  ICON_MODE icon_mode_ = ICON_MODE_NONE;
  int item_width_;

 private:
  Colour value_back_colour_ = kTransparent;
  Colour focused_value_back_colour_ = kTransparent;
};

}  // namespace ui
