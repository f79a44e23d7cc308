// The fixture of the graphical tests, with the verbs of a person looking at the screen.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/driver_instance.h"
#include "tests/fake_firmware/mouse.h"
#include "tests/support/firmware_test.h"
#include "ui/core/screen.h"
#include "ui/core/view.h"

namespace ui {
void PrintTo(const Point& point, std::ostream* out);
void PrintTo(const Size& size, std::ostream* out);
void PrintTo(const Rect& rect, std::ostream* out);
}  // namespace ui

// In view coordinates, around what the view paints itself, whether its own layer holds that or the layer of
// an ancestor that it is drawn into.
ui::Rect InkOf(ui::CView& view);

// A label that can be seen. The text is UTF-8 and has no colour escapes.
struct VisibleText {
  std::string text;
  ui::Rect area;  // Around its visible glyphs, in screen coordinates.
  ui::Colour colour;
};

// Eyes and a mouse, for any fixture whose running program is a loop of the toolkit. Every verb
// returns when the loop has taken the input and drawn the result.
class ScreenUser {
 protected:
  explicit ScreenUser(fake::Firmware& firmware) : firmware_(firmware) {}

  // Lets the loop make a few passes. Animations take longer: Wait for those.
  void Settle();

  void MovePointer(ui::Point to);
  void PressButton(GUI_MOUSE_BUTTON button = GuiMousePrimary);
  void ReleaseButton() { PressButton(GuiMouseNoButton); }
  void Click(ui::Point at, GUI_MOUSE_BUTTON button = GuiMousePrimary);
  void Click(const ui::CView& view) { Click(view.GetBounds().centre()); }
  // Fails the test when no such text is visible.
  void Click(std::string_view text);
  // Presses, moves in `steps` samples a pass apart, and releases. Five steps or more make a fling.
  void Drag(ui::Point from, ui::Point to, int steps = 2);
  // Positive steps turn it up.
  void Wheel(int steps);

  // In drawing order. Labels that are hidden, clipped away or under something opaque are left out.
  std::vector<VisibleText> VisibleTexts();
  // One of them to a line.
  std::string ScreenText();
  // The topmost label with exactly that text.
  std::optional<VisibleText> FindText(std::string_view text);
  // 0xRRGGBB.
  uint32_t PixelAt(ui::Point at);
  void SavePng(const std::string& path);

  fake::Mouse mouse;

 private:
  void Report(ui::Point at, GUI_MOUSE_BUTTON button);
  ui::Point PointerPosition() const { return {mouse.latest().x, mouse.latest().y}; }

  fake::Firmware& firmware_;
};

// An open, empty screen with fonts and pictures, and the main loop running. Build views under
// `content` between the verbs; Press, Type and Wait are those of FirmwareTest.
class UiTest : public FirmwareTest, public ScreenUser {
 protected:
  UiTest();
  ~UiTest() override;

  // A plain view.
  static ui::CView& AddView(ui::CView& parent, const ui::Rect& frame, ui::Colour colour = ui::kTransparent);

  ui::CView& content;
};
