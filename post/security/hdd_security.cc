#include "post/security/hdd_security.h"

#include "engine/strings/hii_strings.h"
#include "engine/textscreen/post_boxes.h"
#include "engine/variables/cache.h"
#include "post/security/hdd_drives.h"
#include "strings/boot.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/scope.h"
#include "uefi/variables.h"

namespace post {
namespace {

size_t& ShownDrive() { return DriveSecurity::Current().CurrentHddDrive; }

std::optional<IDE_SECURITY_STATE> ReadCachedState() {
  const ByteVector cached = engine::CopyCachedVariable(engine::kHddSecurityVariable);
  if (cached.size() < sizeof(IDE_SECURITY_STATE)) return std::nullopt;
  return ByteReader(cached).Read<IDE_SECURITY_STATE>();
}

bool SaysItIsFrozen(HDD_SECURITY_INTERFACE_PROTOCOL& security) {
  uint16_t status = 0;
  return !EFI_ERROR(security.GetSecurityStatus(&security, &status)) && (status & HDD_SECURITY_FROZEN) != 0;
}

HDD_PASSWORD_TYPE PasswordTypeOf(const engine::CONTROL_RECORD& question) {
  const bool is_user = question.offset == offsetof(IDE_SECURITY_STATE, user_password);
  return is_user ? HDD_PASSWORD_TYPE::User : HDD_PASSWORD_TYPE::Master;
}

}  // namespace

// Runs before every boot attempt. A drive that a driver brought up or reset since an earlier attempt is not
// frozen, and the operating system must not be able to set a password on it; a frozen one is left alone.
void FreezeHddSecurity() {
  for (const EFI_HANDLE handle : uefi::HandlesWith<HDD_SECURITY_INTERFACE_PROTOCOL>()) {
    auto* security = uefi::Get<HDD_SECURITY_INTERFACE_PROTOCOL>(handle);
    if (!security || SaysItIsFrozen(*security)) continue;
    if (!EFI_ERROR(security->FreezeLock(security))) DriveSecurity::Current().HddFrozen = true;
  }
}

void GetHddSecurityStatus(IDE_SECURITY_STATE& state, size_t index) {
  DriveSecurity::Current().CurrentHddDrive = index;
  const HDD_SECURITY_DEVICE* drive = GetHddDrive(index);
  const auto status = drive ? ReadSecurityStatus(*drive) : std::nullopt;
  if (!status) return;
  state.supported = (*status & HDD_SECURITY_SUPPORTED) != 0;
  state.enabled = (*status & HDD_SECURITY_ENABLED) != 0;
  state.locked = (*status & HDD_SECURITY_LOCKED) != 0;
  state.frozen = (*status & HDD_SECURITY_FROZEN) != 0;

  uint32_t flags = 0;
  if (EFI_ERROR(drive->security_interface->GetPasswordFlags(drive->security_interface, &flags))) return;
  state.user_password_set = (flags & HDD_USER_PASSWORD_SET) != 0;
  state.master_password_set = (flags & HDD_MASTER_PASSWORD_SET) != 0;
  state.offer_master_password = state.locked || drive->master_unlocked || !state.user_password_set;
}

EFI_STRING_ID SelectHddSecurityDrive(size_t index) {
  // The list of drives can be rebuilt while one's page is open. A password must still go to that one.
  const uefi::ScopedValue open_page(ShownDrive(), index);
  auto state = uefi::ReadVariableAs<IDE_SECURITY_STATE>(kHddSecurityName, kHddSecurityGuid)
                   .value_or(IDE_SECURITY_STATE{});
  GetHddSecurityStatus(state, index);
  uefi::PublishVariable(kHddSecurityName, kHddSecurityGuid, uefi::kVolatile, BytesOf(state));
  const HDD_SECURITY_DEVICE* drive = GetHddDrive(index);
  return drive ? drive->label_token : 0;
}

void ShowHddSecurityDrive(size_t index) {
  auto state = ReadCachedState();
  if (!state) return;
  GetHddSecurityStatus(*state, index);
  engine::WriteVariableValue(engine::kHddSecurityVariable, 0, BytesOf(*state));
}

void RefreshHddSecurityState() { ShowHddSecurityDrive(ShownDrive()); }

EFI_STATUS CheckHddPassword(const engine::CONTROL_RECORD& question,
                            std::optional<std::u16string_view> password) {
  const auto state = ReadCachedState();
  if (!state) return EFI_NOT_FOUND;
  const HDD_PASSWORD_TYPE type = PasswordTypeOf(question);
  if (!state->enabled || (type == HDD_PASSWORD_TYPE::Master && !state->master_password_set))
    return EFI_UNSUPPORTED;
  if (!password) return EFI_SUCCESS;

  HDD_SECURITY_DEVICE* drive = GetHddDrive(ShownDrive());
  return drive && !EFI_ERROR(UnlockHdd(*password, *drive, type)) ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

HddPasswordResult SetHddPasswordFromControl(const engine::CONTROL_RECORD& control,
                                            std::u16string_view password) {
  if (control.variable != engine::kHddSecurityVariable) return HddPasswordResult::kNotDriveQuestion;
  const HDD_SECURITY_DEVICE* drive = GetHddDrive(ShownDrive());
  if (!drive) {
    engine::ShowTextMessageBox({}, engine::OwnString(STR_HDD_PASSWORD_UNSUPPORTED), engine::BoxKind::kOk);
    return HddPasswordResult::kRefused;
  }
  return SetHddPassword(*drive, password, PasswordTypeOf(control)) ? HddPasswordResult::kSet
                                                                   : HddPasswordResult::kRefused;
}

}  // namespace post
