#include "engine/textbrowser/services.h"

#include "engine/browser/special_controls.h"
#include "engine/core/driver_instance.h"
#include "engine/textbrowser/application.h"
#include "engine/textscreen/query_box.h"
#include "engine/textscreen/screen.h"
#include "engine/upcalls.h"
#include "engine/variables/save.h"
#include "strings/dialogs.h"
#include "uefi/protocols/hii_config_access.h"
#include "uefi/protocols/simple_text_output.h"

namespace engine {
namespace {

void ReportFailedSave() { AskQuery(OwnQuery(STR_ERROR, STR_SAVE_FAILED), BoxKind::kOk); }

void PrepareConsole() {
  auto* console = gST->ConOut;
  if (!console) return;
  console->EnableCursor(console, false);
  console->SetAttribute(console, kTextWhite | kOnBlack);
  console->ClearScreen(console);
}

void Launch(APPLICATION& application, const std::function<void()>& launch) {
  const auto save_and_reset = [&] {
    if (SaveAndRequestReset(application)) application.Exit();
  };
  LaunchFromSetup(save_and_reset, [&] {
    auto screen = SaveScreen();
    PrepareConsole();
    launch();
    SetFrameStyle();
    RestoreScreen(std::move(screen));
  });
}

bool LaunchOrExplain(APPLICATION& application, const SPECIAL_CONTROL_RECORD& special) {
  std::optional<bool> started;
  Launch(application, [&] { started = LaunchApplication(special); });
  if (started == false) AskQuery(kSecureBootNoticeQuery, BoxKind::kOk);
  return started.value_or(State().ResetRequired);
}

}  // namespace

bool SaveBootAndDriverOrder(const APPLICATION& application, const QUERY_RECORD* query) {
  if (query && AskQuery(*query, BoxKind::kYesNo) != kAnswerYes) return false;
  if (CheckPageInconsistency(*GetPageRecord(application.current_page()))) return false;

  const EFI_STATUS status = SaveSession();
  if (EFI_ERROR(status) && status != EFI_ABORTED) ReportFailedSave();
  return !EFI_ERROR(status);
}

bool SaveAndRequestReset(const APPLICATION& application) {
  if (!SaveBootAndDriverOrder(application, &kSaveResetQuery)) return false;
  SetResetRequired(true);
  return true;
}

bool ProcessSpecialControl(APPLICATION& application, CONTROL_RECORD& control,
                           std::optional<uint16_t> element) {
  const auto test = FindConditionTest(control);
  if (!test || test->value == kNotSpecial) return false;
  const SPECIAL_CONTROL_RECORD& special = *test->special;
  const uint16_t number = element.value_or(test->value);

  if (!(special.flags & kSpecialAction)) {
    return (special.flags & (kSpecialLaunchVolumeFile | kSpecialLaunchPaths)) &&
           LaunchOrExplain(application, special);
  }
  switch (SpecialKind{special.key}) {
    case SpecialKind::kBootOption:
      Launch(application, [&] { LaunchChosenBootEntry(number, element.has_value()); });
      return true;
    case SpecialKind::kGuiAction:
      application.RunCommand(number);
      return true;
    default:
      PrepareSpecialPage(control, special, number);
      return false;
  }
}

void HandleTextBrowserRequest(APPLICATION& application, size_t request) {
  switch (request) {
    case EFI_BROWSER_ACTION_REQUEST_RESET:
      if (AskQuery(kResetNoSaveQuery, BoxKind::kYesNo) != kAnswerYes) break;
      SetResetRequired(true);
      application.Exit();
      break;
    case EFI_BROWSER_ACTION_REQUEST_SUBMIT:
      if (SaveBootAndDriverOrder(application, &kSaveExitQuery)) application.Exit();
      break;
    case EFI_BROWSER_ACTION_REQUEST_EXIT:
      if (ExitWithoutSaving()) application.Exit();
      break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT:
    case EFI_BROWSER_ACTION_REQUEST_FORM_APPLY:
      if (EFI_ERROR(SubmitForm(application.current_page()))) {
        ReportFailedSave();
      } else if (request == EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT) {
        application.GoBack();
      }
      break;
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT:
    case EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD:
      DiscardForm(application.current_page());
      if (request == EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT) application.GoBack();
      break;
    default:
      break;
  }
}

}  // namespace engine
