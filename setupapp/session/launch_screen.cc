#include "setupapp/session/launch_screen.h"

#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "uefi/scope.h"
#include "ui/core/application.h"
#include "ui/core/compositor.h"
#include "ui/core/repeat_timer.h"
#include "ui/core/screen.h"
#include "ui/core/screen_store.h"

namespace setupapp {

void RunOutsideSetup(const std::function<void()>& launch) {
  ui::CMousePointerSource& pointer = *ui::GetUiApplication().GetPointerSource();
  EFI_GRAPHICS_OUTPUT_PROTOCOL& output = ui::GetScreenStore().GetGraphicsOutput();
  const uint32_t mode = output.Mode->Mode;
  const uefi::ScopedValue own_font(engine::OwnFontInUse, false);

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

void engine::TakeScreenBackFromDriver() {
  if (!ui::GetUiScreen().IsOpen()) return;
  ui::GetCompositor().InvalidateScreen();
  ui::GetUiApplication().DropInput();
}
