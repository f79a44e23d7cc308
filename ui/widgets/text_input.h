// A box for free text of up to nine lines, with a caret.
#pragma once

#include "ui/widgets/edit_box.h"

namespace ui {

// It sends nothing: the text becomes its value when it loses the focus, unless the text is empty.
class CTextInputWidget : public CEditBox {
 public:
  explicit CTextInputWidget(CView& parent);

  void ApplyProperties(const PropertyList& properties) override;
  void SetValue(WidgetValue value) override;
  void UpdateColours() override;

  bool OnKey(engine::KeyAction key) override;
  void OnClick(const PointerEvent& event) override;
  void OnFocusIn() override;
  void OnFocusOut() override;

 private:
  void MoveCaret(size_t index);
  void MoveCaretByLine(int step);
  void Insert(char16_t character);
  void StoreText();

  size_t caret_ = 0;
};

}  // namespace ui
