#include "setupapp/session/boot_popup.h"

#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/upcalls.h"
#include "post/manager/boot_popup.h"
#include "setupapp/dialogs/post_dialogs.h"
#include "setupapp/session/launch_screen.h"
#include "ui/core/compositor.h"

namespace setupapp {

void ShowGuiBootPopup() {
  engine::SetEnterSetupRequested(false);
  post::InitBootDevicePopup();
  // The password that setup's entry may ask for is typed in a text mode, which can be of another size.
  engine::SelectGuiVideoMode();
  ui::GetCompositor().InvalidateScreen();
  post::RunBootMenu(ShowBootPopupList);
  RunOutsideSetup([] { engine::CallHook(engine::HOOK_BOOT_POPUP_CHOICE); });
  engine::SetEnterSetupRequested(true);
}

}  // namespace setupapp
