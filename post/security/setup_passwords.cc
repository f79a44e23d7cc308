#include "post/security/setup_passwords.h"

#include <algorithm>

#include "engine/core/hooks.h"
#include "engine/strings/text_width.h"
#include "engine/textscreen/screen.h"
#include "engine/variables/cache.h"
#include "post/manager/post_pass.h"
#include "post/manager/ui_override.h"
#include "post/security/password_box.h"
#include "strings/post.h"
#include "strings/text_screen.h"
#include "uefi/handles.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/protocols/status_code.h"
#include "uefi/scope.h"
#include "uefi/variables.h"

namespace post {
namespace {

using engine::AccessLevel;

constexpr uint64_t kTries = 3;
constexpr size_t kLength = PASSWORD_RECORD::kPasswordLength;
constexpr uint32_t kPasswordPromptCode = 0x03051006;
constexpr uint32_t kInvalidPasswordCode = 0x03051001;

bool IsInstalled(const engine::PasswordImage& image) { return image != engine::PasswordImage{}; }

AccessLevel LevelOfPassword(std::u16string_view typed) {
  const PasswordRecord record = ReadPasswordRecord();
  // Both are always checked, so that the time taken does not tell which one matched.
  const bool user = IsInstalled(record.user) && engine::VerifyPassword(record.user, typed);
  const bool administrator =
      IsInstalled(record.administrator) && engine::VerifyPassword(record.administrator, typed);
  if (administrator || (user && !IsInstalled(record.administrator))) return AccessLevel::kAdministrator;
  return user ? AccessLevel::kUser : AccessLevel::kNone;
}

AccessLevel AskUntilRight(TextPosition entry, uint64_t tries) {
  std::array<char16_t, kLength + 1> typed{};
  const uefi::OnExit wipe([&typed] { uefi::Wipe(MutableBytesOf(typed)); });
  while (tries > 0) {
    if (ReadMaskedLine(typed, entry) == EFI_ABORTED) continue;
    typed.back() = 0;
    if (const AccessLevel level = LevelOfPassword(typed.data()); level != AccessLevel::kNone) return level;
    --tries;
    ShowPasswordMessage(kLength, STR_INVALID_PASSWORD, entry, WaitForEnter{tries > 0});
  }
  return AccessLevel::kNone;
}

void DemandPassword(POST_UI_OVERRIDE_PROTOCOL::PromptMode mode) {
  uint64_t tries = kTries;
  if (auto* ui = ConnectPostUiOverride()) {
    SetAccessLevel(static_cast<AccessLevel>(ui->PromptForPassword(mode, &tries, 0)));
  } else {
    PromptForPassword(tries);
  }
  // Only a reset ends this.
  if (engine::State().SystemAccessLevel == AccessLevel::kNone) {
    for (;;) WaitForKeyStroke();
  }
}

}  // namespace

void SetAccessLevel(AccessLevel level) { engine::DriverInstance::MutableState().SystemAccessLevel = level; }

PasswordRecord::~PasswordRecord() {
  uefi::Wipe(user);
  uefi::Wipe(administrator);
}

PasswordRecord ReadPasswordRecord() {
  ByteVector bytes = engine::CopyCachedVariable(engine::kPasswordVariable);
  if (bytes.size() != sizeof(PASSWORD_RECORD)) {
    uefi::Wipe(bytes);
    bytes = engine::GetSetupVariable(engine::kPasswordVariable);
  }
  const uefi::OnExit wipe([&bytes] { uefi::Wipe(bytes); });
  ByteReader in(bytes);
  return {in.Read<engine::PasswordImage>(), in.Read<engine::PasswordImage>(), in.U8()};
}

PasswordStatus GetPasswordStatus() {
  const PasswordRecord record = ReadPasswordRecord();
  return {IsInstalled(record.user), IsInstalled(record.administrator)};
}

void SetSystemAccess(AccessLevel level) {
  SetAccessLevel(level);
  if (level == AccessLevel::kNone) return;
  const uint8_t restricted = level == AccessLevel::kUser;
  uefi::PublishVariable(u"SystemAccess", kSystemAccessGuid, uefi::kVolatile, BytesOf(restricted));
}

AccessLevel PromptForPassword(uint64_t tries) {
  uefi::Announce(kPasswordPromptStartGuid);
  uefi::ReportStatusCode(EFI_PROGRESS_CODE, kPasswordPromptCode);
  KeepHotKeyAndResetInput();
  auto screen = engine::SaveScreen();

  const size_t width = std::max(kLength, engine::GetStringColumns(nullptr, STR_INVALID_PASSWORD));
  const TextPosition entry = DrawPasswordBox(STR_ENTER_PASSWORD, width);
  const AccessLevel level = AskUntilRight(entry, tries);
  if (level == AccessLevel::kNone) {
    uefi::Announce(kPasswordTriesExhaustedGuid);
    uefi::ReportStatusCode(EFI_ERROR_CODE | EFI_ERROR_MAJOR, kInvalidPasswordCode);
    ShowPasswordMessage(kLength, STR_INVALID_PASSWORD, entry, WaitForEnter::kNo);
  } else {
    engine::ClearScreen();
    engine::FlushScreen();
    SetSystemAccess(level);
    uefi::Announce(level == AccessLevel::kUser ? kUserGrantedGuid : kAdministratorGrantedGuid);
  }
  uefi::Announce(kPasswordPromptEndGuid);
  // After a failure the machine stops, and the box stays to say why.
  if (level != AccessLevel::kNone) engine::RestoreScreen(std::move(screen));
  return level;
}

bool CheckPostPassword() {
  if (engine::State().SystemAccessLevel != AccessLevel::kNone || !GetPasswordStatus().user_installed)
    return false;
  DemandPassword(POST_UI_OVERRIDE_PROTOCOL::kAtPost);
  return true;
}

void CheckSetupPassword() {
  if (engine::State().SystemAccessLevel != AccessLevel::kNone) return;
  if (GetPasswordStatus().administrator_installed) {
    DemandPassword(POST_UI_OVERRIDE_PROTOCOL::kAtSetupEntry);
  } else {
    SetSystemAccess(AccessLevel::kAdministrator);
  }
}

bool CheckPostPasswordByPolicy() {
  const POST_CHECK_POLICY_PROTOCOL* policy = PostPass::Current().check_policy;
  const bool waived = policy && policy->active && policy->check_password != 1;
  return !waived && CheckPostPassword();
}

}  // namespace post
