#include "post/manager/boot_flow.h"

#include <algorithm>

#include "engine/core/driver_instance.h"
#include "engine/core/firmware.h"
#include "engine/data/model.h"
#include "engine/strings/hii_strings.h"
#include "engine/textscreen/post_boxes.h"
#include "engine/textscreen/screen.h"
#include "post/boot/launch.h"
#include "post/manager/post_pass.h"
#include "post/manager/sign_on.h"
#include "post/security/setup_passwords.h"
#include "uefi/handles.h"
#include "uefi/platform/board_forms.h"
#include "uefi/platform/boot_flow.h"
#include "uefi/platform/post_interface.h"
#include "uefi/platform/setup_variables.h"
#include "uefi/protocols/simple_text_output.h"
#include "uefi/protocols/status_code.h"
#include "uefi/variables.h"

namespace post {
namespace {

constexpr EFI_GUID kTpmBootFlowGuid = "B6460A49-0AC1-484F-AE58-F16EB239DB3D"_guid;
constexpr uint32_t kBootPopupEnteredCode = 0x0302900D;
constexpr uint64_t EFI_OS_INDICATIONS_BOOT_TO_FW_UI = 0x1;

// A setup page, named by the class of its form set.
struct PageName {
  uint16_t form_class = 0;  // 0: no page
  uint16_t subclass = 0;
  uint16_t form_id = 0;
};

struct BOOT_FLOW_ENTRY {
  uint32_t id;
  PageName page{};
  EFI_STRING_ID message = 0;
  uint16_t message_seconds = 0;   // 0: the message stays
  bool refuses_boot = false;      // setup cannot be left
  bool keeps_trying = false;      // nothing to boot does not lead to setup
  bool try_default_boot = false;  // nothing to boot leads to removable media, and then to the shell
  bool boots_at_once = false;     // no wait, and no setup
  EFI_STATUS (*handler)() = nullptr;
};

EFI_STATUS RequestBootPopup() {
  uefi::ReportStatusCode(engine::kFrontEndStatusCode, kBootPopupEnteredCode);
  const auto [user, administrator] = GetPasswordStatus();
  const bool withheld =
      user && (!administrator || engine::State().SystemAccessLevel == engine::AccessLevel::kUser);
  if (!withheld) {
    SetPostState(POST_STATE::kBootPopup);
    engine::SetEnterSetupRequested(true);
  }
  return EFI_SUCCESS;
}

EFI_STATUS LaunchHotKeyOption() {
  const std::optional<uint16_t> option = PostPass::Current().hot_key_boot_option;
  const EFI_STATUS status = option ? LaunchBootOptionNumber(*option) : EFI_NOT_FOUND;
  // From a flow, that status forbids all booting, which one unsuitable loader must not do.
  return status == EFI_UNSUPPORTED ? EFI_LOAD_ERROR : status;
}

EFI_STATUS SetBootFlowSeven() {
  SetBootFlowId(kBootFlowFastBoot);
  return EFI_SUCCESS;
}

constexpr PageName kBoardStartPage = {kBoardFormSetClass, 0, board_form::kMain};
constexpr uint16_t kFirstForm = 1;

constexpr BOOT_FLOW_ENTRY kBootFlows[] = {
    {.id = 0},
    {.id = kBootFlowRaidWizard, .page = kBoardStartPage},
    {.id = kBootFlowBoardPage, .page = kBoardStartPage},
    {.id = kBootFlowSetupOnly,
     .page = {kSetupOnlyPageClass, 0, kFirstForm},
     .refuses_boot = true,
     .try_default_boot = true},
    {.id = kBootFlowSecondPage, .page = {kSecondPageClass, 0, kFirstForm}, .try_default_boot = true},
    {.id = kBootFlowThirdPage, .page = {kThirdPageClass, 0, kFirstForm}, .try_default_boot = true},
    {.id = kBootFlowOsRequest, .page = kBoardStartPage, .try_default_boot = true},
    {.id = kBootFlowPlain},
    {.id = kBootFlowHotKey, .handler = LaunchHotKeyOption},
    {.id = kBootFlowBootPopup, .handler = RequestBootPopup},
    {.id = kBootFlowOtherPlain},
    {.id = kBootFlowNoSetup, .keeps_trying = true, .boots_at_once = true},
    {.id = kBootFlowFastBoot, .try_default_boot = true, .boots_at_once = true, .handler = SetBootFlowSeven},
};

const BOOT_FLOW_ENTRY* FindCurrentFlow() {
  const uint32_t tpm_flow = uefi::ReadVariableAs<uint32_t>(u"TPMBootFlow", kTpmBootFlowGuid).value_or(0);
  const auto* flow =
      std::ranges::find(kBootFlows, tpm_flow != 0 ? tpm_flow : ReadStoredBootFlow(), &BOOT_FLOW_ENTRY::id);
  return flow == std::end(kBootFlows) ? nullptr : flow;
}

void RequestSetupPage(const PageName& wanted) {
  for (const auto& page : engine::Pages()) {
    const engine::FORMSET_RECORD* form_set = engine::GetFormSetRecord(page->form_set);
    if (form_set && form_set->form_class == wanted.form_class && form_set->subclass == wanted.subclass &&
        page->form_id == wanted.form_id) {
      PostPass::Current().requested_form = {form_set->guid, page->form_id};
      engine::SetEnterSetupRequested(true);
      return;
    }
  }
}

void ShowFlowMessage(const BOOT_FLOW_ENTRY& flow) {
  if (!gST->ConOut) return;
  SelectTextConsole();
  gST->ConOut->Reset(gST->ConOut, false);
  const ConsoleSize size = QueryConsoleSize();
  engine::SetScreenSize(size.columns, size.rows);
  engine::ClearScreen();
  engine::ShowTextBox({}, engine::OwnString(flow.message), flow.message_seconds);
}

}  // namespace

void SetBootFlowId(uint32_t id) { engine::DriverInstance::MutableState().CurrentBootFlowId = id; }

bool IsRequestPending() {
  return engine::State().EnterSetupRequested || engine::State().CurrentBootFlowId != 0;
}

bool IsFastBoot() { return engine::State().CurrentBootFlowId == kBootFlowFastBoot; }

uint32_t ReadStoredBootFlow() {
  return uefi::ReadVariableAs<uint32_t>(kBootFlowName, kBootFlowGuid).value_or(0);
}

EFI_STATUS StoreBootFlow(uint32_t id) {
  return uefi::PublishVariable(kBootFlowName, kBootFlowGuid, uefi::kVolatile, BytesOf(id));
}

EFI_STATUS RunBootFlow() {
  const BOOT_FLOW_ENTRY* flow = FindCurrentFlow();
  if (!flow) return EFI_SUCCESS;
  const EFI_STATUS status = flow->handler ? flow->handler() : EFI_SUCCESS;
  if (flow->message != 0) ShowFlowMessage(*flow);
  if (flow->page.form_class != 0) RequestSetupPage(flow->page);
  if (flow->boots_at_once) {
    engine::SetEnterSetupRequested(false);
    return EFI_NOT_STARTED;
  }
  return flow->refuses_boot ? EFI_UNSUPPORTED : status;
}

EFI_STATUS RunBootFlowFallback() {
  const BOOT_FLOW_ENTRY* flow = FindCurrentFlow();
  if (!flow) return EFI_SUCCESS;
  if (flow->page.form_class != 0) {
    RequestSetupPage(flow->page);
    return EFI_NOT_STARTED;
  }
  if (flow->try_default_boot) {
    LaunchFilePath(kRemovableMediaFile);
    uefi::Announce(kBeforeShellFallbackGuid);
    LaunchFvFile(kShellFileGuid);
  }
  return flow->keeps_trying ? EFI_NOT_STARTED : EFI_UNSUPPORTED;
}

std::optional<size_t> FindRequestedStartPage() {
  const std::optional<RequestedForm>& requested_form = PostPass::Current().requested_form;
  if (!requested_form) return std::nullopt;
  const engine::PAGE_RECORD* page = engine::FindPageOfForm(requested_form->form_set, requested_form->form_id);
  if (!page) return std::nullopt;
  return page->index;
}

void ProcessOsIndications() {
  // Some firmware has written this already and made it read-only, which is no reason to ignore a request.
  uefi::PublishVariable(u"OsIndicationsSupported", EFI_GLOBAL_VARIABLE, uefi::kVolatileRuntime,
                        BytesOf(EFI_OS_INDICATIONS_BOOT_TO_FW_UI));

  constexpr char16_t kName[] = u"OsIndications";
  uefi::Variable indications;
  if (EFI_ERROR(uefi::ReadVariable(kName, EFI_GLOBAL_VARIABLE, indications))) {
    uefi::WriteVariable(kName, EFI_GLOBAL_VARIABLE, uefi::kPersistentRuntime, BytesOf(uint64_t{0}));
  } else if (ByteReader(indications.data).U8() & EFI_OS_INDICATIONS_BOOT_TO_FW_UI) {
    StoreBootFlow(kBootFlowOsRequest);
    indications.data[0] &= ~EFI_OS_INDICATIONS_BOOT_TO_FW_UI;
    uefi::WriteVariable(kName, EFI_GLOBAL_VARIABLE, indications.attributes, indications.data);
  }
}

}  // namespace post
