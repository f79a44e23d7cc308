// The base of the widgets that consist of one text: labels, edit boxes and selectors.
#pragma once

#include "ui/text/text_label.h"
#include "ui/widgets/reactive_widget.h"

namespace ui {

// Adds a label in the size and colour that a widget's text has until properties say otherwise.
CTextLabel& AddValueLabel(CView& parent);

// The text fills the widget, but for the axes along which its view has an automatic size.
class CTextWidget : public CReactiveWidget {
 public:
  explicit CTextWidget(CView& parent);

  void ApplyProperties(const PropertyList& properties) override;
  CView* GetContentView() override { return &label_.GetView(); }

 protected:
  // Makes the text one line of its own height, cut off where the room ends.
  void KeepToOneLine();
  // Along each automatic axis the widget takes the size of its text, or none for an empty text.
  void FitToText(int minimum_height = 0);
  // For the one-line fields. There the text's alignment is the vertical one.
  void ApplyFieldProperties(const PropertyList& properties);

  CTextLabel& label_;
};

}  // namespace ui
