#include "driver/entry_point.h"

#include "engine/browser/form_browser.h"
#include "engine/browser/setup_entry.h"
#include "engine/core/globals.h"
#include "engine/core/hooks.h"
#include "engine/data/setup_data.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/textscreen/screen.h"
#include "engine/variables/cache.h"
#include "post/manager/consoles.h"
#include "post/manager/post_manager.h"
#include "post/platform/board_members.h"
#include "uefi/handles.h"
#include "uefi/hob.h"
#include "uefi/protocols/form_browser2.h"

namespace driver {
namespace {

void InitializeDriverGlobals(EFI_HANDLE image, EFI_SYSTEM_TABLE* system_table) {
  // The first system table stays in force, should the driver be entered again.
  if (!engine::ImageHandle) uefi::Attach(system_table);
  engine::ImageHandle = image;
  engine::HobList = uefi::FindConfigurationTable(uefi::kHobListGuid);
}

void ReleaseDriverGlobals() {
  engine::FreeVariableCache();
  engine::FreeVariableSnapshot();
  engine::SetCompiledModel({});
  engine::LanguageList = std::vector<engine::LANGUAGE_ENTRY>();
  engine::UnregisterOwnStrings();
  post::BoardMembers::Stop();
}

// Returns the handle that carries the three; null when the first could not be installed.
EFI_HANDLE InstallInterfaces() {
  EFI_HANDLE handle = nullptr;
  if (EFI_ERROR(uefi::Install(handle, &post::PostManager))) return nullptr;
  engine::UninstallOtherFormBrowsers();
  uefi::Install(handle, &engine::FormBrowser);
  uefi::Install(handle, &post::LogoInvalidate);
  return handle;
}

void UninstallInterfaces(EFI_HANDLE handle) {
  uefi::Uninstall(handle, &post::LogoInvalidate);
  uefi::Uninstall(handle, &engine::FormBrowser);
  uefi::Uninstall(handle, &post::PostManager);
}

EFI_STATUS SetupEngineMain() {
  EFI_STATUS status = engine::LocateHiiProtocols();
  if (EFI_ERROR(status)) return status;
  engine::RegisterOwnStrings();  // Even without its texts the driver can still boot the machine.
  engine::AllocScreenBuffers();

  status = engine::LoadSetupData(engine::ImageHandle);
  if (EFI_ERROR(status)) return engine::ExitSetupEngine(status);
  status = engine::InitVariableCache();
  if (EFI_ERROR(status)) return status;

  post::BoardMembers::Start();
  engine::CallHook(engine::HOOK_ENGINE_INIT);
  engine::PostState = POST_STATE::kStarting;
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
  driver::InitializeDriverGlobals(image, system_table);
  const EFI_STATUS status = driver::SetupEngineMain();
  if (EFI_ERROR(status)) driver::ReleaseDriverGlobals();
  return status;
}
