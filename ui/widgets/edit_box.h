// What the two kinds of edit box share: a bounded text that may be a secret, and the on-screen keyboard.
#pragma once

#include "ui/upcalls.h"
#include "ui/widgets/text_widget.h"

namespace ui {

// Maps the numbers of a kind to unsigned ones in the same order.
constexpr uint64_t RankOf(VALUE_KIND kind, uint64_t number) {
  return IsSignedKind(kind) ? number - static_cast<uint64_t>(INT64_MIN) : number;
}

// Bind the model and the kind before the value. Without a model nothing can be typed.
class CEditBox : public CTextWidget {
 public:
  using CTextWidget::CTextWidget;
  ~CEditBox() override;

  // What is in the box, committed or not.
  std::u16string_view GetTypedText() const { return buffer_; }

  void SetValue(WidgetValue value) override;
  void OnPointerUpOutside(const PointerEvent& event) override;

 protected:
  bool IsPassword() const { return GetValueKind() == VALUE_KIND_PASSWORD; }
  DisplayBase Base() const;
  // For a number, the characters of the longer of its bounds.
  size_t MaximumLength() const;
  // Nothing unless the buffer holds a number within the model's range.
  std::optional<uint64_t> ReadNumber() const;

  // Starts again from the bound value, of which as much is edited as fits.
  void LoadValue();
  // Takes characters out of the buffer and leaves no trace of them.
  void Erase(size_t index, size_t count);
  // A password shows as asterisks.
  void ShowBuffer();

  // Keeps the text to one line: the end of it, where typing goes on, while the box has the focus, and else
  // its start, cut with an ellipsis, when it is too long for the box.
  void KeepTextToOneLine();
  void FitShownText();

  std::u16string buffer_;

 private:
  void ShowText(std::u16string text);

  std::u16string shown_;  // whole
  bool one_line_ = false;
};

}  // namespace ui
