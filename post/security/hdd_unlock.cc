// Asking for the passwords of locked drives during POST.
#include <algorithm>

#include "engine/images/graphics_screen.h"
#include "engine/strings/text_width.h"
#include "engine/textscreen/screen.h"
#include "post/security/hdd_drives.h"
#include "post/security/hdd_security.h"
#include "post/security/password_box.h"
#include "strings/boot.h"
#include "strings/text_screen.h"
#include "uefi/event.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/protocols/simple_text_output.h"
#include "uefi/protocols/status_code.h"
#include "uefi/scope.h"
#include "uefi/variables.h"

namespace post {
namespace {

constexpr int kTries = 3;
constexpr uint32_t kDriveStillLockedCode = 0x03051004;

size_t ColumnsOf(EFI_STRING_ID id) { return engine::GetStringColumns(nullptr, id); }

bool IsCountExpired(const HDD_SECURITY_DEVICE& drive) {
  return ReadSecurityStatus(drive).value_or(0) & HDD_SECURITY_COUNT_EXPIRED;
}

void ShowCountExpired(const HDD_SECURITY_DEVICE& drive) {
  const size_t width = ColumnsOf(STR_HDD_COUNT_EXPIRED);
  ShowPasswordMessage(width, STR_HDD_COUNT_EXPIRED, DrawPasswordBox(drive.label_token, width),
                      WaitForEnter::kYes);
}

void AskForPassword(HDD_SECURITY_DEVICE& drive) {
  std::array<char16_t, kHddPasswordLength + 1> typed{};
  const uefi::OnExit wipe([&typed] { uefi::Wipe(MutableBytesOf(typed)); });
  const size_t width = std::max(kHddPasswordLength, ColumnsOf(STR_HDD_ENTER_USER_PASSWORD));
  const TextPosition entry = DrawPasswordBox(drive.label_token, ColumnsOf(STR_HDD_ENTER_MASTER_PASSWORD));

  for (int attempt = 1; attempt <= kTries; ++attempt) {
    if (IsCountExpired(drive)) return ShowCountExpired(drive);
    ShowPasswordMessage(width, STR_HDD_ENTER_USER_PASSWORD, {entry.column, entry.row - 1}, WaitForEnter::kNo);
    if (EFI_ERROR(ReadMaskedLine(typed, entry))) break;
    if (!EFI_ERROR(UnlockHdd(typed.data(), drive, HDD_PASSWORD_TYPE::User))) return;
    if (attempt < kTries) ShowPasswordMessage(width, STR_INVALID_PASSWORD, entry, WaitForEnter::kYes);
  }
  ShowPasswordMessage(width, STR_HDD_STILL_LOCKED, entry, WaitForEnter::kYes);
  uefi::ReportStatusCode(EFI_ERROR_CODE | EFI_ERROR_MAJOR, kDriveStillLockedCode);
}

void PromptHddUnlock(HDD_SECURITY_DEVICE& drive) {
  KeepHotKeyAndResetInput();
  uefi::Announce(kHddUnlockPromptStartGuid);
  AskForPassword(drive);
  uefi::Announce(kHddUnlockPromptEndGuid);

  if (auto* console = gST->ConOut) {
    console->Reset(console, false);
    console->SetAttribute(console, EFI_WHITE);
    console->ClearScreen(console);
  }
}

bool NeedsPrompt(const HDD_SECURITY_DEVICE& drive) { return drive.locked && !drive.prompted; }

void PromptLockedDrives(std::span<HDD_SECURITY_DEVICE> drives) {
  auto logo = engine::CaptureGraphicsScreen();
  auto text = engine::SaveScreen();
  for (HDD_SECURITY_DEVICE& drive : drives) {
    if (!NeedsPrompt(drive)) continue;
    drive.prompted = true;
    engine::ClearScreenBuffer();
    engine::ForgetShownScreen();
    PromptHddUnlock(drive);
  }
  engine::RestoreScreen(std::move(text));
  engine::RestoreGraphicsScreen(std::move(logo));
}

void PublishDriveCount(uint16_t count) {
  uefi::PublishVariable(kHddSecurityName, kHddSecurityGuid, uefi::kVolatile,
                        BytesOf(IDE_SECURITY_STATE{count}));
}

std::vector<EFI_HANDLE> TakeReadyHandles() {
  DriveSecurity& security = DriveSecurity::Current();
  if (std::exchange(security.first_notification, false))
    return uefi::HandlesWith<HDD_SECURITY_INIT_PROTOCOL>();

  std::vector<EFI_HANDLE> handles;
  EFI_HANDLE handle = nullptr;
  size_t size = sizeof(handle);
  while (!EFI_ERROR(
      gBS->LocateHandle(ByRegisterNotify, nullptr, security.drives_ready.registration(), &size, &handle))) {
    handles.push_back(handle);
  }
  return handles;
}

void AnnounceEnd() {
  const auto carriers = uefi::HandlesWith<HDD_SECURITY_END_PROTOCOL>();
  if (carriers.empty()) {
    uefi::InstallOnNewHandle<HDD_SECURITY_END_PROTOCOL>(nullptr);
  } else {
    gBS->ReinstallProtocolInterface(carriers.front(), &HDD_SECURITY_END_PROTOCOL::kGuid, nullptr, nullptr);
  }
}

void OnHddSecurityInit() {
  if (!uefi::ReadVariable(kHddSecurityName, kHddSecurityGuid)) PublishDriveCount(0);
  const auto ready = TakeReadyHandles();
  if (ready.empty()) return;

  const auto drives = EnumerateHddSecurityDrives();
  if (!DriveSecurity::Current().HddFrozen && std::ranges::any_of(drives, NeedsPrompt))
    PromptLockedDrives(drives);
  PublishDriveCount(drives.size());

  // The partitions of a drive that was locked can be found only now.
  for (const HDD_SECURITY_DEVICE& drive : drives)
    gBS->ConnectController(drive.handle, nullptr, nullptr, true);
  for (EFI_HANDLE handle : ready) uefi::Install<HDD_SECURITY_PROCESSED_PROTOCOL>(handle, nullptr);
  AnnounceEnd();
}

}  // namespace

bool RegisterHddSecurityNotify() {
  DriveSecurity& security = DriveSecurity::Current();
  security.first_notification = true;
  security.drives_ready = uefi::Event::OnProtocol(HDD_SECURITY_INIT_PROTOCOL::kGuid, OnHddSecurityInit);
  security.drives_ready.Signal();
  return false;
}

}  // namespace post
