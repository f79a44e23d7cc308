#include "setupapp/dialogs/confirm_box.h"

#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/textscreen/query_box.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "engine/variables/save.h"
#include "setupapp/advanced/save_review.h"
#include "setupapp/boardinfo/tuning_profile.h"
#include "setupapp/dialogs/message_box.h"
#include "setupapp/dialogs/save_settings.h"
#include "setupapp/dialogs/start_screen.h"
#include "setupapp/kymode/boot_priority.h"
#include "setupapp/kymode/ky_mode.h"
#include "setupapp/nodes/question_nodes.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/setup_start.h"
#include "strings/dialogs.h"
#include "ui/core/application.h"

namespace setupapp {
namespace {

void LeaveSetup() { ui::GetUiApplication().ExitMainLoop(); }

// A discard brings deleted boot options back, and may change the language of the lists' rows.
void ShowChangedValues() {
  SyncShownForm();
  RefreshMainPageTexts();
  ShowCurrentPage();
}

// This also calls off a pending reset, unless something has been saved.
void Discard() {
  engine::DiscardChanges();
  RenewEntrySnapshot();
  RecordOcSettingsState();
}

void SaveAndExit() {
  CommitPageChoices();
  SaveSettings(QueueTileLayout) ? LeaveSetup() : ShowCurrentPage();
}

void SaveAndReset() {
  CommitPageChoices();
  SaveSettings(QueueTileLayout) ? LeaveSetupAndReset() : ShowCurrentPage();
}

void SaveValues() {
  std::ignore = SaveSettings();
  ShowChangedValues();
}

void ExitWithoutSaving() {
  Discard();
  engine::SetValuesSavedInSession(false);
  LeaveSetup();
}

void ResetWithoutSaving() {
  engine::SetValuesSavedInSession(false);
  LeaveSetupAndReset();
}

void QuitToStartScreen() {
  Discard();
  engine::SetValuesSavedInSession(false);
  RefreshMainPageTexts();
  RefreshAfterSettingsChange();
  EnterStartScreen();
}

void LoadPreviousValues() {
  Discard();
  ShowChangedValues();
}

void LoadOptimizedDefaults() {
  engine::CallHookWithArgs(engine::HOOK_LOAD_OPTIMIZED_DEFAULTS, engine::StandardDefaults(), nullptr);
  RecordOcSettingsState();
  if (IsCurrentPage(PageKind::kKyMode)) RefreshKyModeAfterDefaults();
  ShowChangedValues();
}

void SaveUserDefaults() {
  if (EFI_ERROR(engine::SaveUserDefaults())) ShowMessageBox(STR_ERROR, STR_SAVE_FAILED);
  ShowCurrentPage();
}

void RestoreUserDefaults() {
  engine::RestoreUserDefaults();
  ShowChangedValues();
}

struct Confirmation {
  ConfirmCommand command;
  QUERY_RECORD query;
  void (*run)();
  BoxFocus focus = BoxFocus::kFirst;  // on Cancel where Ok throws the changes away
};

constexpr Confirmation kConfirmations[] = {
    {ConfirmCommand::kSaveAndExit, engine::kSaveExitQuery, SaveAndExit},
    {ConfirmCommand::kExitWithoutSaving, engine::kExitNoSaveQuery, ExitWithoutSaving, BoxFocus::kSecond},
    {ConfirmCommand::kSaveValues, engine::kSaveValuesQuery, SaveValues},
    {ConfirmCommand::kLoadPrevious, engine::kLoadPreviousQuery, LoadPreviousValues, BoxFocus::kSecond},
    {ConfirmCommand::kLoadDefaults, engine::kLoadOptimizedQuery, LoadOptimizedDefaults},
    {ConfirmCommand::kSaveUserDefaults, engine::kSaveUserDefaultsQuery, SaveUserDefaults},
    {ConfirmCommand::kRestoreUserDefaults, engine::kRestoreUserDefaultsQuery, RestoreUserDefaults},
    {ConfirmCommand::kSaveAndReset, engine::kSaveResetQuery, SaveAndReset},
    {ConfirmCommand::kResetWithoutSaving, engine::kResetNoSaveQuery, ResetWithoutSaving, BoxFocus::kSecond},
    {ConfirmCommand::kQuitToStartScreen, engine::kExitNoSaveQuery, QuitToStartScreen, BoxFocus::kSecond},
    {ConfirmCommand::kSecureBootNotice, engine::kSecureBootNoticeQuery, ShowCurrentPage},
    {ConfirmCommand::kHotKeyHelp, engine::OwnQuery(STR_HOT_KEY_HELP, STR_HOT_KEY_HELP_TEXT), ShowCurrentPage},
};

bool IsOnAdvancedMode() { return IsShownPage(PageKind::kAdvancedMode); }
bool IsOnEitherMode() { return IsOnAdvancedMode() || IsShownPage(PageKind::kKyMode); }

}  // namespace

void AskToConfirm(ConfirmCommand command) {
  for (const Confirmation& row : kConfirmations) {
    if (row.command == command) {
      return OpenConfirmBox(row.query.title, row.query.message, row.run, ShowCurrentPage, row.focus);
    }
  }
}

void ShowHotKeyHelp() {
  if (IsOnAdvancedMode()) AskToConfirm(ConfirmCommand::kHotKeyHelp);
}

void LoadPreviousValuesKey() {
  if (IsOnAdvancedMode()) AskToConfirm(ConfirmCommand::kLoadPrevious);
}

void LoadDefaultsKey() {
  if (IsOnEitherMode()) AskToConfirm(ConfirmCommand::kLoadDefaults);
}

void SaveReviewKey() {
  WriteBootOrder();
  if (IsOnEitherMode()) ShowSaveReview();
}

void EscapeKey() {
  IsOnAdvancedMode() ? AskToConfirm(ConfirmCommand::kQuitToStartScreen) : ShowCurrentPage();
}

}  // namespace setupapp

void engine::OpenSaveExitBox() { AskToConfirm(setupapp::ConfirmCommand::kSaveAndExit); }
void engine::OpenExitNoSaveBox() { AskToConfirm(setupapp::ConfirmCommand::kExitWithoutSaving); }
void engine::OpenResetNoSaveBox() { AskToConfirm(setupapp::ConfirmCommand::kResetWithoutSaving); }
