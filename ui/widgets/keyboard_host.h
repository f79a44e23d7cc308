// The window that shows the board's on-screen keyboard. It can be dragged by its frame and title bar.
#pragma once

#include <span>

#include "ui/widgets/widget_base.h"

struct ON_SCREEN_KEYBOARD_PROTOCOL;

namespace ui {

class CKeyboardHostWidget : public CWidgetBase {
 public:
  // There is one at a time. Without a `keyboard` it is an empty frame.
  CKeyboardHostWidget(CView& parent, ON_SCREEN_KEYBOARD_PROTOCOL* keyboard);
  ~CKeyboardHostWidget() override;

  // Whether the primary button went down on the window and is still held.
  static bool IsPressed();

  // Where the keyboard says that it is on the screen; empty when that makes no sense.
  Rect KeyboardBounds() const;

  // Puts the window around the keyboard, and shows the pixels that the keyboard returns.
  void UpdateFromKeyboard();
  // The same with a picture of the keyboard's size, in 32-bit pixels.
  void UpdateFromKeyboard(std::span<const uint8_t> pixels);

  // The view that shows the pixels.
  CView* GetContentView() override { return &picture_; }
  void OnPointerDown(const PointerEvent& event) override;
  void OnPointerUp(const PointerEvent& event) override;

 private:
  void Surround(const Rect& keyboard);

  ON_SCREEN_KEYBOARD_PROTOCOL* keyboard_;
  CView& picture_;
  int bar_height_;
};

}  // namespace ui
