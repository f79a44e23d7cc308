#include "setupapp/dialogs/save_settings.h"

#include "engine/core/driver_instance.h"
#include "engine/variables/save.h"
#include "setupapp/boardinfo/tuning_profile.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/dialogs/start_screen.h"
#include "setupapp/kymode/ky_mode.h"
#include "setupapp/session/setup_start.h"
#include "strings/dialogs.h"
#include "strings/text_screen.h"
#include "uefi/system_table.h"
#include "ui/core/application.h"

namespace setupapp {

void CommitPageChoices() {
  if (IsCurrentPage(PageKind::kKyMode)) CommitKyModeChoices();
}

bool SaveSettings(const engine::MoreWrites& more) {
  const EFI_STATUS status = engine::SaveSession(more);
  if (status == EFI_ABORTED) return false;  // The form has said what is wrong.
  if (EFI_ERROR(status)) {
    ShowMessageBox(STR_ERROR, STR_SAVE_FAILED);
    return false;
  }
  RenewEntrySnapshot();
  RecordOcSettingsState();
  return true;
}

void LeaveSetupAndReset() {
  engine::SetResetRequired(true);
  ui::GetUiApplication().ExitMainLoop();
}

void ResetSystemCold() { gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr); }

}  // namespace setupapp
