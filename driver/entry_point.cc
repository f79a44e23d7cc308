#include "driver/entry_point.h"

#include <memory>
#include <optional>

#include "engine/browser/form_browser.h"
#include "engine/browser/setup_entry.h"
#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/data/engine_state.h"
#include "engine/data/setup_data.h"
#include "engine/images/post_screen.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/textbrowser/browser_options.h"
#include "engine/textscreen/text_screen.h"
#include "engine/variables/cache.h"
#include "post/manager/consoles.h"
#include "post/manager/post_manager.h"
#include "post/manager/post_pass.h"
#include "post/platform/board_members.h"
#include "uefi/handles.h"
#include "uefi/protocols/form_browser2.h"

namespace driver {
namespace {

// What the driver keeps for as long as it stays loaded, which is until the boot services end. Each owner is
// made at the first entry, unless a host test has made it already; a later entry carries on with those,
// and with the POST whose interfaces stay installed.
struct Owners {
  Owners() {
    if (!engine::DriverInstance::Exists()) instance.emplace();
    if (!engine::EngineState::Exists()) engine.emplace();
    if (!engine::TextScreen::Exists()) text_screen.emplace();
    if (!engine::PostScreen::Exists()) post_screen.emplace();
    if (!engine::BrowserOptions::Exists()) browser_options.emplace();
    if (!post::PostPass::Exists()) post.emplace();
    if (!post::BoardMembers::Exists()) board.emplace();
  }

  std::optional<engine::DriverInstance> instance;
  std::optional<engine::EngineState> engine;
  std::optional<engine::TextScreen> text_screen;
  std::optional<engine::PostScreen> post_screen;
  std::optional<engine::BrowserOptions> browser_options;
  std::optional<post::PostPass> post;
  std::optional<post::BoardMembers> board;
};

// Returns the owners that this entry made.
std::unique_ptr<Owners> InitializeDriverGlobals(EFI_HANDLE image, EFI_SYSTEM_TABLE* system_table) {
  // The first system table stays in force, should the driver be entered again.
  if (!engine::DriverInstance::Exists()) uefi::Attach(system_table);
  auto made = std::make_unique<Owners>();
  engine::DriverInstance::Current().Enter(image);
  return made;
}

void ReleaseDriverGlobals() {
  engine::FreeVariableCache();
  engine::FreeVariableSnapshot();
  engine::SetCompiledModel({});
  engine::LanguageList() = std::vector<engine::LANGUAGE_ENTRY>();
  engine::UnregisterOwnStrings();
}

// Returns the handle that carries the three; null when the first could not be installed.
EFI_HANDLE InstallInterfaces() {
  EFI_HANDLE handle = nullptr;
  post::PostPass& pass = post::PostPass::Current();
  if (EFI_ERROR(uefi::Install(handle, &pass.manager))) return nullptr;
  engine::UninstallOtherFormBrowsers();
  uefi::Install(handle, &engine::FormBrowser());
  uefi::Install(handle, &pass.logo_invalidate);
  return handle;
}

void UninstallInterfaces(EFI_HANDLE handle) {
  post::PostPass& pass = post::PostPass::Current();
  uefi::Uninstall(handle, &pass.logo_invalidate);
  uefi::Uninstall(handle, &engine::FormBrowser());
  uefi::Uninstall(handle, &pass.manager);
}

EFI_STATUS SetupEngineMain() {
  EFI_STATUS status = engine::DriverInstance::Current().LocateHiiProtocols();
  if (EFI_ERROR(status)) return status;
  engine::RegisterOwnStrings();  // Even without its texts the driver can still boot the machine.

  status = engine::LoadSetupData(engine::Handles().image);
  if (EFI_ERROR(status)) return engine::ExitSetupEngine(status);
  status = engine::InitVariableCache();
  if (EFI_ERROR(status)) return status;

  engine::CallHook(engine::HOOK_ENGINE_INIT);
  post::SetPostState(POST_STATE::kStarting);
  const EFI_HANDLE handle = InstallInterfaces();
  status = post::RegisterConsoleNotifications();
  if (EFI_ERROR(status)) {
    post::WithdrawPostServices();
    if (handle) UninstallInterfaces(handle);
  }
  return status;
}

}  // namespace
}  // namespace driver

EFI_STATUS EFIAPI DriverEntryPoint(EFI_HANDLE image, EFI_SYSTEM_TABLE* system_table) {
  std::unique_ptr<driver::Owners> made = driver::InitializeDriverGlobals(image, system_table);
  const EFI_STATUS status = driver::SetupEngineMain();
  if (EFI_ERROR(status)) {
    driver::ReleaseDriverGlobals();
    return status;  // What this entry made goes again, now that its interfaces have gone.
  }
  (void)made.release();
  return status;
}
