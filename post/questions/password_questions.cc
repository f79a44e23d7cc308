// Password questions for both browsers, whether the password is kept in a variable or by a drive.
#include "engine/browser/callbacks.h"
#include "engine/browser/passwords.h"
#include "engine/upcalls.h"
#include "engine/variables/cache_types.h"
#include "post/security/hdd_security.h"

namespace engine {

bool HasPassword(const CONTROL_RECORD& question) {
  return question.variable == kHddSecurityVariable ? !EFI_ERROR(post::CheckHddPassword(question))
                                                   : IsPasswordSet(question);
}

bool IsCurrentPassword(const CONTROL_RECORD& question, std::u16string_view typed) {
  return question.variable == kHddSecurityVariable ? !EFI_ERROR(post::CheckHddPassword(question, typed))
                                                   : ComparePassword(question, typed);
}

PasswordResult StorePassword(const CONTROL_RECORD& question, std::u16string_view password) {
  const bool interactive = question.Has(kControlInteractive);
  if (interactive) SaveControlOldValue(&question);

  const post::HddPasswordResult drive = post::SetHddPasswordFromControl(question, password);
  if (drive == post::HddPasswordResult::kNotDriveQuestion) {
    if (EFI_ERROR(WritePassword(question, password))) return PasswordResult::kRefused;
  } else {
    post::RefreshHddSecurityState();
    if (drive == post::HddPasswordResult::kRefused) return PasswordResult::kDriveRefused;
  }
  if (!interactive) return PasswordResult::kStored;

  SaveControlOldString(question, password);
  const EFI_STATUS status = InvokeControlCallback(question, question.question_id, EngineAction::kChanging);
  return EFI_ERROR(status) && status != EFI_UNSUPPORTED ? PasswordResult::kRefused : PasswordResult::kStored;
}

}  // namespace engine
