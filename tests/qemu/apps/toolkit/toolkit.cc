// The graphical toolkit alone: a box that counts clicks, wheel steps and seconds.
#include "board/launcher/debug_console.h"
#include "engine/data/engine_state.h"
#include "engine/textscreen/key_actions.h"
#include "uefi/handles.h"
#include "uefi/platform/picture_resource.h"
#include "ui/core/application.h"
#include "ui/core/focus_chain.h"
#include "ui/core/repeat_timer.h"
#include "ui/core/screen.h"
#include "ui/text/text_label.h"

namespace {

// Holds its label by reference, as Add returned it, and so does not destroy it. Clicks change the
// label's text; the other events just leave a line in the debug log.
class Box : public ui::CUiObject {
 public:
  explicit Box(ui::CView& parent) : CUiObject(parent), label_(GetView().Add<ui::CTextLabel>()) {
    GetView().SetFrame({100, 100, 400, 120});
    GetView().SetBackgroundColor(0x40FFFFFF);
    GetView().SetPointerEnabled(true);
    // The box is 400 wide, so 16 + 368 leaves another 16 free at the right and the text area sits
    // centred.
    label_.GetView().SetFrame({16, 0, 368, 120});
    label_.GetView().SetForegroundColor(ui::kWhite);
    label_.SetText(u"Click this box, or \x1b[;33;mturn the wheel\x1b[;45;m, and the toolkit will answer.");
  }

  void OnClick(const ui::PointerEvent& event) override {
    board::Log(u"click " + uefi::ToHex(event.at.x) + u" " + uefi::ToHex(event.at.y));
    label_.SetText(u"The box was clicked");
  }

  void OnTertiaryPress(const ui::PointerEvent&) override { board::Log(u"middle"); }

  // Gives up the timer handle on the first call; the box never takes another.
  void OnTimer() override {
    board::Log(u"one second");
    timer_.reset();
  }

  // Answers true for every key, also for those it ignores. Escape ends RunMainLoop, which returns
  // control to the loop in ImageMain.
  bool OnKey(engine::KeyAction key) override {
    if (key == engine::KeyAction::kUp) board::Log(u"up");
    if (key == engine::KeyAction::kDown) board::Log(u"down");
    if (key == engine::KeyAction::kEscape) ui::GetUiApplication().ExitMainLoop();
    return true;
  }

 private:
  ui::CTextLabel& label_;
  ui::CRepeatTimer::Handle timer_ = ui::GetRepeatTimer().AddView(GetView(), 10);
};

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  // The engine's instance, as the driver's entry point makes it: the toolkit reads its strings and forms.
  const engine::EngineState engine_state;
  auto& pictures = *uefi::Locate<PICTURE_RESOURCE_PROTOCOL>();
  pictures.OpenPackage(&PICTURE_PACKAGE_FILE);

  ui::CUiScreen& screen = ui::GetUiScreen();
  // Escape does not end the program: the screen closes, opens again and gets a new Box. The loop
  // ends when Open fails, and the result is then EFI_NOT_FOUND, whatever the error was.
  while (!EFI_ERROR(screen.Open())) {
    screen.GetContentView().SetBackgroundColor(0xFF2B2C2D);
    ui::GetFocusChain().SetKeyView(&screen.GetContentView().Add<Box>().GetView());
    ui::GetUiApplication().RunMainLoop();
    screen.Close();
    board::Log(u"closed");
  }
  return EFI_NOT_FOUND;
}
