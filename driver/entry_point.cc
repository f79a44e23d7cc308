#include "driver/entry_point.h"

#include <memory>

#include "engine/browser/form_browser.h"
#include "engine/browser/setup_entry.h"
#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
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
#include "uefi/handles.h"
#include "uefi/protocols/form_browser2.h"

namespace driver {
namespace {

// What the driver shows is its own for as long as it stays loaded, which is until the boot services end.
struct Screens {
  engine::TextScreen text;
  engine::PostScreen post;
  engine::BrowserOptions browser;
};

// A new instance, unless the driver is entered again: then the first instance and the first system table
// stay in force.
std::unique_ptr<engine::DriverInstance> CreateDriverInstance(EFI_SYSTEM_TABLE* system_table) {
  if (engine::DriverInstance::Current()) return nullptr;
  uefi::Attach(system_table);
  return std::make_unique<engine::DriverInstance>();
}

void ReleaseDriverGlobals() {
  engine::FreeVariableCache();
  engine::FreeVariableSnapshot();
  engine::SetCompiledModel({});
  engine::LanguageList = std::vector<engine::LANGUAGE_ENTRY>();
  engine::UnregisterOwnStrings();
}

// Returns the handle that carries the three; null when the first could not be installed.
EFI_HANDLE InstallInterfaces() {
  EFI_HANDLE handle = nullptr;
  post::PostPass& pass = post::PostPass::Current();
  if (EFI_ERROR(uefi::Install(handle, &pass.manager))) return nullptr;
  engine::UninstallOtherFormBrowsers();
  uefi::Install(handle, &engine::FormBrowser);
  uefi::Install(handle, &pass.logo_invalidate);
  return handle;
}

void UninstallInterfaces(EFI_HANDLE handle) {
  post::PostPass& pass = post::PostPass::Current();
  uefi::Uninstall(handle, &pass.logo_invalidate);
  uefi::Uninstall(handle, &engine::FormBrowser);
  uefi::Uninstall(handle, &pass.manager);
}

EFI_STATUS SetupEngineMain() {
  EFI_STATUS status = engine::DriverInstance::Current()->LocateHiiProtocols();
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
  std::unique_ptr<engine::DriverInstance> instance = driver::CreateDriverInstance(system_table);
  engine::DriverInstance::Current()->Enter(image);
  // Entered again, the driver carries on with the POST of its first entry, whose interfaces stay installed.
  const bool new_pass = post::PostPass::Begin();
  auto screens = std::make_unique<driver::Screens>();
  const EFI_STATUS status = driver::SetupEngineMain();
  if (EFI_ERROR(status)) {
    driver::ReleaseDriverGlobals();
    screens.reset();
    if (new_pass) post::PostPass::End();
    return status;
  }
  // They live as long as boot services do.
  (void)instance.release();
  (void)screens.release();
  return status;
}
