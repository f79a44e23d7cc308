#include "setupapp/session/boot_popup.h"

#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "post/manager/boot_popup.h"
#include "setupapp/dialogs/post_dialogs.h"
#include "setupapp/session/launch_screen.h"

namespace setupapp {

void ShowGuiBootPopup() {
  engine::SetEnterSetupRequested(false);
  post::InitBootDevicePopup();
  post::RunBootMenu(ShowBootPopupList);
  RunOutsideSetup([] { engine::CallHook(engine::HOOK_BOOT_POPUP_CHOICE); });
  engine::SetEnterSetupRequested(true);
}

}  // namespace setupapp
