/*
 * Feeds reports to the fake mouse, runs the fake processor until the toolkit's loop has taken
 * them, and reads the result from the view tree or the display. Texts are gathered by walking the
 * views in drawing order, parent before children, so a later entry lies above an earlier one.
 * UiTest opens the screen before it starts the main loop and ends that loop before it closes the
 * screen.
 */
#include "tests/support/ui_fixture.h"

#include <cstdlib>

#include "board/pictures/picture_service.h"
#include "engine/core/driver_instance.h"
#include "engine/strings/hii_strings.h"
#include "tests/support/paths.h"
#include "ui/core/application.h"
#include "ui/core/layer.h"
#include "ui/text/text_label.h"

namespace ui {

// GoogleTest finds these by the namespace of their argument, so they must stay in ui.
void PrintTo(const Point& point, std::ostream* out) { *out << point.x << "," << point.y; }
void PrintTo(const Size& size, std::ostream* out) { *out << size.width << "x" << size.height; }

void PrintTo(const Rect& rect, std::ostream* out) {
  *out << rect.width << "x" << rect.height << " at " << rect.x << "," << rect.y;
}

}  // namespace ui

ui::Rect InkOf(ui::CView& view) {
  if (!view.GetInkHost() || !view.GetListener()) return view.GetLayer().ink();
  // Painted again alone, as its own layer would hold it.
  ui::CLayer alone;
  alone.BeginPaint({view.GetSize(), view.GetBackgroundColor()});
  view.GetListener()->Paint(alone);
  alone.EndPaint();
  return alone.ink();
}

namespace {

constexpr fake::Duration kFewPasses = 20ms;

void CollectTexts(ui::CView& view, ui::Rect clip, bool opaque, std::vector<VisibleText>& texts) {
  if (!view.IsVisible() || view.GetAlpha() == 0 || !view.IsOnScreen()) return;
  if (view.GetClipChildren()) clip = clip.Intersection(view.GetBounds());
  // One translucent ancestor is enough to let what lies beneath show through.
  opaque = opaque && view.GetAlpha() == ui::kOpaque;

  const ui::Rect drawn = InkOf(view).Moved(view.GetBounds().origin()).Intersection(clip);
  if (!drawn.empty()) {
    if (opaque && !view.GetInkHost() && view.GetLayer().opaque()) {
      // Only labels wholly inside the opaque area go: ink of 100x50 at 0,0 drops a 40x10 label at
      // 10,10 but keeps one at 80,10, which reaches to 120. This must precede the push below, or
      // the view would drop its own text.
      std::erase_if(texts, [&](const VisibleText& text) { return drawn.Contains(text.area); });
    }
    if (ui::CTextLabel* label = view.GetListener() ? view.GetListener()->AsLabel() : nullptr) {
      texts.push_back({fake::ToUtf8(label->GetLayout().GetText()), drawn, view.GetForegroundColor()});
    }
  }
  for (ui::CView& child : view.Children()) CollectTexts(child, clip, opaque, texts);
}

ui::CView& OpenScreen(fake::Firmware& firmware, engine::DriverInstance& driver_instance) {
  firmware.volume.Load(fake::ReadHostFile(fake::BuildPath("resources.fv")));
  board::InstallPictureService();
  driver_instance.LocateHiiProtocols();
  engine::RegisterOwnStrings();
  // ASSERT_ macros work only in functions that return void, so a failure here aborts.
  if (EFI_ERROR(ui::GetUiScreen().Open())) std::abort();
  return ui::GetUiScreen().GetContentView();
}

}  // namespace

void ScreenUser::Settle() {
  fake::Processor& processor = firmware_.processor;
  // A program that has ended takes no more input, so the wait must end with it too.
  processor.RunUntil([&] { return mouse.waiting() == 0 || !processor.running(); });
  processor.Wait(kFewPasses);
}

void ScreenUser::Report(ui::Point at, GUI_MOUSE_BUTTON button) { mouse.Queue({at.x, at.y, button}); }

void ScreenUser::MovePointer(ui::Point to) {
  Report(to, mouse.latest().button);
  Settle();
}

void ScreenUser::PressButton(GUI_MOUSE_BUTTON button) {
  Report(PointerPosition(), button);
  Settle();
}

void ScreenUser::Click(ui::Point at, GUI_MOUSE_BUTTON button) {
  MovePointer(at);
  PressButton(button);
  ReleaseButton();
}

void ScreenUser::Click(std::string_view text) {
  const auto found = FindText(text);
  ASSERT_TRUE(found) << "There is no \"" << text << "\" to click among:\n" << ScreenText();
  Click(found->area.centre());
}

void ScreenUser::Drag(ui::Point from, ui::Point to, int steps) {
  MovePointer(from);
  PressButton();
  const ui::Point way = to - from;
  for (int step = 1; step <= steps; ++step) {
    // Multiplying before dividing makes the last sample land on `to`: 100 pixels in 3 steps give
    // 33, 66 and 100.
    Report(from + ui::Point{way.x * step / steps, way.y * step / steps}, GuiMousePrimary);
  }
  ReleaseButton();
}

void ScreenUser::Wheel(int steps) {
  for (int step = 0; step < std::abs(steps); ++step) {
    PressButton(steps > 0 ? GuiMouseWheelUp : GuiMouseWheelDown);
    ReleaseButton();
  }
}

std::vector<VisibleText> ScreenUser::VisibleTexts() {
  Settle();
  std::vector<VisibleText> texts;
  if (!ui::GetUiScreen().IsOpen()) return texts;
  ui::CView& root = ui::GetUiScreen().GetRootView();
  CollectTexts(root, root.GetBounds(), true, texts);
  return texts;
}

std::string ScreenUser::ScreenText() {
  std::string all;
  for (const VisibleText& visible : VisibleTexts()) all += visible.text + "\n";
  return all;
}

std::optional<VisibleText> ScreenUser::FindText(std::string_view text) {
  std::optional<VisibleText> topmost;
  for (const VisibleText& visible : VisibleTexts()) {
    // Later matches overwrite earlier ones, so the last drawn wins.
    if (visible.text == text) topmost = visible;
  }
  return topmost;
}

uint32_t ScreenUser::PixelAt(ui::Point at) {
  Settle();
  return firmware_.display.Pixel(at.x, at.y);
}

void ScreenUser::SavePng(const std::string& path) {
  Settle();
  firmware_.display.SavePng(path);
}

UiTest::UiTest() : ScreenUser(firmware), content(OpenScreen(firmware, driver_instance)) {
  Start([] { ui::GetUiApplication().RunMainLoop(); });
}

UiTest::~UiTest() {
  // The flag ends modal loops that may be nested in the main loop, which could not return before
  // them. Closing comes last, as the program still uses the screen until it has finished.
  ui::GetUiApplication().SetModalAbortFlag(true);
  ui::GetUiApplication().ExitMainLoop();
  if (Running()) RunUntilFinished();
  ui::GetUiScreen().Close();
}

ui::CView& UiTest::AddView(ui::CView& parent, const ui::Rect& frame, ui::Colour colour) {
  ui::CView& view = parent.AddChild();
  view.SetFrame(frame);
  view.SetBackgroundColor(colour);
  return view;
}
