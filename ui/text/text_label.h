// The element that draws every text of the graphical setup, and the tooltip made of one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ui/core/ui_object.h"
#include "ui/text/text_layout.h"

namespace ui {

// The text has the foreground colour of the label's view.
class CTextLabel : public CUiObject {
 public:
  using CUiObject::CUiObject;

  // Copies the text, which may hold colour escapes. A view with an automatic size is fitted to it.
  void SetText(std::u16string_view text);
  // As it was given, escapes included.
  const std::u16string& GetText() const { return text_; }

  const TextStyle& GetStyle() const { return style_; }
  // `label.EditStyle().font_size = 20;` has the label repainted. An automatic size follows with
  // the next SetText.
  TextStyle& EditStyle();

  // Shows a caret before the character `index`, or none.
  void SetCaret(std::optional<size_t> index);

  // The lines as they are drawn at the view's present size, in view coordinates.
  const CTextLayout& GetLayout();

  CTextLabel* AsLabel() override { return this; }
  void Paint(CLayer& layer) override;
  bool MayPaintIntoAncestor() const override { return true; }

 private:
  Rect TextBox(Size size) const;
  void FitViewToText();
  int ShadowDistance() const;
  SkPaint ShadowPaint(SkPaint paint) const;
  void PaintShadow(SkCanvas& canvas, const SkPaint& paint) const;
  void LimitReach(CLayer& layer, const SkPaint& paint, const SkPaint* shadow) const;

  std::u16string text_;
  TextStyle style_;
  std::optional<size_t> caret_;
  CTextLayout layout_;
};

// A white box around a text. Its users place it, show it and hide it through its view.
class CToolTip : public CUiObject {
 public:
  explicit CToolTip(CView& parent);

  // Fits the box to the text.
  void SetText(std::u16string_view text);

  void OnWidthChanged() override;

 private:
  CTextLabel& label_;
};

}  // namespace ui
