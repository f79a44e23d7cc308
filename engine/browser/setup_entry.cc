#include "engine/browser/setup_entry.h"

#include "engine/browser/callbacks.h"
#include "engine/core/driver_instance.h"
#include "engine/core/firmware.h"
#include "engine/core/hooks.h"
#include "engine/data/engine_state.h"
#include "engine/ifr/parse_pass.h"
#include "engine/ifr/refresh_groups.h"
#include "engine/settings.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/text_width.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "strings/engine.h"
#include "uefi/protocols/simple_text_output.h"
#include "uefi/protocols/status_code.h"
#include "uefi/scope.h"

namespace engine {
namespace {

constexpr uint32_t kSetupEnteredCode = 0x0302900C;
constexpr uint32_t kUserSetupProgressCode = 0x03050007;

// The string is its own format. Once filled in it has no conversions left, so this can be repeated.
template <typename... Args>
void FillInAllLanguages(EFI_STRING_ID id, const Args&... args) {
  for (const std::string& language : GetHiiLanguages(Handles().own_hii_handle)) {
    const auto format = GetHiiString(Handles().own_hii_handle, id, language);
    if (format) SetHiiStringInLanguage(Handles().own_hii_handle, id, language, FormatText(*format, args...));
  }
}

}  // namespace

void SetEnterSetupRequested(bool requested) {
  DriverInstance::MutableState().EnterSetupRequested = requested;
}

void SetInSetup(bool in_setup) { DriverInstance::MutableState().InSetup = in_setup; }

void UpdateVersionString() {
  const auto& [major, minor, build, year] = kEngineVersion;
  FillInAllLanguages(STR_VERSION_LINE, major, minor, build, year);
  FillInAllLanguages(STR_TITLE_LINE, year);
}

EFI_STATUS EnterSetup() {
  const uefi::OnExit restore([was_in_setup = State().InSetup] { SetInSetup(was_in_setup); });
  SetInSetup(true);
  UpdateVersionString();
  return RunGraphicalSession();
}

void SignalSetupEntry() {
  bool& announced = EngineState::Current().browser.setup_entry_announced;
  uefi::ReportStatusCode(kFrontEndStatusCode, kSetupEnteredCode);
  if (announced) return;

  uefi::Announce(kSetupEntryGuid);
  announced = true;
  CallHook(HOOK_BEFORE_SETUP);
  // The password prompt may have drawn in another mode.
  if (State().PostState == POST_STATE::kGraphicalSession) SelectGuiVideoMode();
  uefi::Announce(kSetupEntryGuid);
  uefi::ReportStatusCode(EFI_PROGRESS_CODE, kUserSetupProgressCode);
}

EFI_STATUS ExitSetupEngine(EFI_STATUS status) {
  UnregisterAllRefreshGroups();
  BroadcastBrowserAction(EngineAction::kFormClose);
  FreeVariableCache();
  FreeVariableSnapshot();
  FreeDynamicPages();
  FreeGlyphWidthCache();
  if (auto* console = gST->ConOut) {
    console->Reset(console, false);
    console->ClearScreen(console);
    console->EnableCursor(console, false);
  }
  return status;
}

}  // namespace engine
