// The frame around every use of the graphical setup.
#include "engine/browser/setup_entry.h"
#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/images/graphics_screen.h"
#include "engine/images/post_screen.h"
#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "setupapp/dialogs/post_dialogs.h"
#include "setupapp/nodes/node.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/session/boot_popup.h"
#include "setupapp/session/session_state.h"
#include "setupapp/session/setup_start.h"
#include "setupapp/upcalls.h"
#include "uefi/handles.h"
#include "uefi/hob.h"
#include "uefi/platform/oc_platform.h"
#include "uefi/platform/picture_resource.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/scope.h"
#include "uefi/variables.h"
#include "ui/core/application.h"
#include "ui/core/focus_chain.h"
#include "ui/core/screen.h"
#include "ui/core/screen_store.h"

namespace setupapp {
namespace {

using namespace ui::style;

// While it exists, every driver's boxes and menus appear in the graphical setup, and no progress bar is drawn
// over it.
class PostRedirection {
 public:
  PostRedirection() {
    if (!manager_) return;
    previous_ = *manager_;
    manager_->ShowPostMessageBox = ShowMessageBoxWithTitle;
    manager_->StartProgressBar = NoProgressBar;
    manager_->AdvanceProgressBar = NoProgressBar;
    manager_->ShowPostMenu = ShowPopupList;
    manager_->ShowPostProgressBox = GuiShowProgressBox;
  }
  PostRedirection(const PostRedirection&) = delete;
  PostRedirection& operator=(const PostRedirection&) = delete;
  // Only the five operations taken over go back: another driver may have replaced any other meanwhile.
  ~PostRedirection() {
    if (!manager_) return;
    manager_->ShowPostMessageBox = previous_.ShowPostMessageBox;
    manager_->StartProgressBar = previous_.StartProgressBar;
    manager_->AdvanceProgressBar = previous_.AdvanceProgressBar;
    manager_->ShowPostMenu = previous_.ShowPostMenu;
    manager_->ShowPostProgressBox = previous_.ShowPostProgressBox;
  }

 private:
  template <typename... Args>
  static EFI_STATUS EFIAPI NoProgressBar(Args...) {
    return EFI_SUCCESS;
  }

  POST_MANAGER_PROTOCOL* manager_ = uefi::Locate<POST_MANAGER_PROTOCOL>();
  POST_MANAGER_PROTOCOL previous_ = {};
};

void BuildGuiSession() {
  const PostRedirection redirection;
  const uefi::ScopedValue own_font(engine::OwnFontInUse(), true);
  const NodeTree blank_screen = Node(NODE_TYPE_PAGE, {Frame(0, 0, 1024, 786), BackColour(ui::kBlack)});
  EnterPage(*blank_screen);
  // The session covers the logo, and the loaders it starts find a blank screen; text that drivers meant for
  // the logo is no longer drawn.
  engine::InvalidateBgrt();
  engine::PostScreen::Current().logo_shown = false;

  if (engine::State().PostState == POST_STATE::kBootPopup) ShowGuiBootPopup();
  post::SetPostState(POST_STATE::kGraphicalSession);

  const bool flash_boot = uefi::IsFlashBoot(engine::Handles().hob_list);
  if (!flash_boot && !StartSetupUi()) return;
  if (flash_boot || uefi::ReadVariableAs<uint8_t>(kEnterKyUpdateName, kEnterKyUpdateGuid) == 1)
    EnterFlashUtility();
  if (!ui::GetUiApplication().IsMainLoopEnding()) ui::GetUiApplication().RunMainLoop();
}

// A handshake from within setup shares the open session. Leaving it ends the outer one too, which tidies up.
EFI_STATUS JoinOpenSession() {
  engine::SetEnterSetupRequested(false);
  post::SetPostState(POST_STATE::kGraphicalSession);
  if (StartSetupUi()) ui::GetUiApplication().RunMainLoop();
  return EFI_SUCCESS;
}

// The session ends once the engine's model has closed, just before the reset or the boot that follows.
EFI_STATUS RunNewSession() {
  SetupSession session;
  auto* pictures = uefi::Locate<PICTURE_RESOURCE_PROTOCOL>();
  if (pictures) pictures->OpenPackage(&PICTURE_PACKAGE_FILE);
  const EFI_STATUS status = ui::GetUiScreen().Open();
  if (!EFI_ERROR(status)) {
    BuildGuiSession();
    ui::GetUiApplication().ExitMainLoop();
    ui::GetFocusChain().Clear();
    session.EndPages();
    ui::GetUiScreen().Close();
  }
  if (pictures) pictures->ClosePackage(&PICTURE_PACKAGE_FILE);
  if (EFI_ERROR(status)) return status;
  CloseSetupModel();
  return EFI_SUCCESS;
}

void ResetPlatform() {
  engine::CallHook(engine::HOOK_SETUP_SESSION_START);
  auto* platform = uefi::Locate<OC_PLATFORM_PROTOCOL>();
  uint8_t warm_suffices = 0;
  if (platform) platform->GetItem(platform, OC_PLATFORM_PROTOCOL::kWarmResetSuffices, &warm_suffices);
  const bool cold = uefi::Locate<RESET_POLICY_PROTOCOL>() && !warm_suffices;
  if (platform && !cold) platform->SetItem(platform, OC_PLATFORM_PROTOCOL::kWarmResetSuffices, 0);
  gRT->ResetSystem(cold ? EfiResetCold : EfiResetWarm, EFI_SUCCESS, 0, nullptr);
}

}  // namespace
}  // namespace setupapp

EFI_STATUS engine::RunGraphicalSession() {
  if (ui::GetUiScreen().IsOpen()) return setupapp::JoinOpenSession();

  const EFI_STATUS status = setupapp::RunNewSession();
  if (EFI_ERROR(status)) return status;
  if (State().ResetRequired) setupapp::ResetPlatform();
  return EFI_SUCCESS;
}

bool engine::IsSetupModeOpen() {
  using setupapp::PageKind;
  return ui::GetUiScreen().IsOpen() &&
         (setupapp::IsCurrentPage(PageKind::kAdvancedMode) || setupapp::IsCurrentPage(PageKind::kKyMode));
}

void engine::SelectGuiVideoMode() { ui::SelectGuiVideoMode(ui::GetScreenStore().GetGraphicsOutput()); }
