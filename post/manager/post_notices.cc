#include "post/manager/post_notices.h"

#include "engine/core/driver_instance.h"
#include "post/manager/boot_flow.h"
#include "post/manager/logo.h"
#include "post/platform/stored_setup.h"
#include "uefi/handles.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/platform/post_interface.h"
#include "uefi/variables.h"

namespace post {
namespace {

constexpr EFI_GUID kSmartDisplayGuid = "3FB1E528-ED54-46FB-ACAD-9DA534DD1789"_guid;
constexpr uint8_t kHideDriveNotices = 1 << 1;
constexpr EFI_GUID kCmosFailFlagGuid = "C89DC9C7-5105-472C-A743-B1621E142B41"_guid;

bool CollectsDuringFastBoot() {
  const auto setup = ReadStoredSetup();
  return setup && (*setup)[setup_field::kFastBootNotices] != 0 &&
         (*setup)[setup_field::kFastBootNoticeMode] != kNoticesHidden;
}

void Collect(POST_NOTICE_PROTOCOL& notices) {
  const bool fast_boot = ReadStoredBootFlow() == kBootFlowFastBoot;
  if (!fast_boot || CollectsDuringFastBoot()) notices.Collect();
  if (fast_boot) notices.has_notices = 0;
  if (uefi::ReadVariableAs<uint8_t>(u"SmartDisplay", kSmartDisplayGuid).value_or(0) & kHideDriveNotices) {
    notices.has_drive_notices = 0;
  }
}

void ShowAndAsk(POST_NOTICE_PROTOCOL& notices) {
  auto* check = uefi::Locate<POST_NOTICE_CHECK_PROTOCOL>();
  if (!check || check->MayShow(&notices) != EFI_SUCCESS) return;
  if (notices.has_notices != 1 && notices.has_drive_notices != 1) return;

  WipeLogo();
  uint8_t answer = 0;
  if (notices.ShowAndAsk(&answer) == POST_NOTICE_PROTOCOL::kSetupWanted || answer == 1) {
    engine::SetEnterSetupRequested(true);
    SetBootFlowId(0);
    StoreBootFlow(0);
  }
}

void AcknowledgeCmosFailure() {
  constexpr char16_t kName[] = u"CMOSfailflag";
  auto flags = uefi::ReadVariableAs<std::array<uint8_t, 2>>(kName, kCmosFailFlagGuid);
  if (!flags || flags->back() != 1) return;
  flags->back() = 0;
  uefi::WriteVariable(kName, kCmosFailFlagGuid, uefi::kPersistentRuntime, *flags);
}

}  // namespace

void ShowPostNotices() {
  uefi::Announce(kBeforePostNoticesGuid);
  if (auto* notices = uefi::Locate<POST_NOTICE_PROTOCOL>()) {
    Collect(*notices);
    ShowAndAsk(*notices);
  }
  AcknowledgeCmosFailure();
}

}  // namespace post
