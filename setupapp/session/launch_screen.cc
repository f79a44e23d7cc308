#include "setupapp/session/launch_screen.h"

#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "uefi/scope.h"
#include "ui/core/application.h"
#include "ui/core/clock.h"
#include "ui/core/compositor.h"
#include "ui/core/repeat_timer.h"
#include "ui/core/screen.h"
#include "ui/core/screen_store.h"

namespace setupapp {

void RunOutsideSetup(const std::function<void()>& launch) {
  ui::CMousePointerSource& pointer = *ui::GetUiApplication().GetPointerSource();
  EFI_GRAPHICS_OUTPUT_PROTOCOL& output = ui::GetScreenStore().GetGraphicsOutput();
  const uint32_t mode = output.Mode->Mode;
  const uefi::ScopedValue own_font(engine::OwnFontInUse(), false);

  pointer.Pause();
  ui::GetScreenStore().Blank();
  launch();
  pointer.Resume();

  if (output.Mode->Mode != mode) output.SetMode(&output, mode);
  ui::GetCompositor().InvalidateScreen();
  ui::GetUiApplication().DropInput();
  ui::GetRepeatTimer().Restart();
}

}  // namespace setupapp

void engine::RunDriverScreenCall(const std::function<void()>& call) {
  // Long enough for someone to have read a screen and answered it; a driver that only checks the value is
  // done sooner, and must not cost the keys that are typed ahead.
  constexpr uint64_t kShortestScreenMilliseconds = 1000;
  const uint64_t started = ui::NowMilliseconds();
  call();
  if (!ui::GetUiScreen().IsOpen()) return;
  ui::GetCompositor().InvalidateScreen();
  if (ui::NowMilliseconds() - started >= kShortestScreenMilliseconds) ui::GetUiApplication().DropInput();
}
