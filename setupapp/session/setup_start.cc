#include "setupapp/session/setup_start.h"

#include "engine/browser/setup_entry.h"
#include "engine/browser/special_controls.h"
#include "engine/core/driver_instance.h"
#include "engine/core/hooks.h"
#include "engine/ifr/conditions.h"
#include "engine/ifr/form_sets.h"
#include "engine/strings/languages.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "engine/variables/load_order.h"
#include "post/manager/boot_flow.h"
#include "setupapp/advanced/favorites.h"
#include "setupapp/advanced/frame.h"
#include "setupapp/boardinfo/board_info.h"
#include "setupapp/dialogs/keyboard_bridge.h"
#include "setupapp/kymode/ky_mode.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "setupapp/tools/secure_erase_page.h"
#include "setupapp/tools/tuning_wizard.h"
#include "uefi/platform/board_forms.h"
#include "uefi/platform/setup_layout.h"
#include "uefi/platform/tool_variables.h"
#include "uefi/variables.h"
#include "ui/core/application.h"
#include "ui/core/compositor.h"

namespace setupapp {
namespace {

using engine::PAGE_RECORD;

bool HoldsFormSetList(const PAGE_RECORD& page) {
  return std::ranges::any_of(page.controls, [](const engine::CONTROL_RECORD* control) {
    const auto test = engine::FindConditionTest(*control);
    return test && test->value == engine::kSpecialList &&
           engine::SpecialKind{test->special->key} == engine::SpecialKind::kFormSetList;
  });
}

// Other drivers' form sets hang under the page that lists them, which is known only after the parse.
void AttachFormSets() {
  const auto pages = engine::Pages();
  const auto holder = std::ranges::find_if(
      pages, [](const auto& page) { return page->hii_handle && HoldsFormSetList(*page); });
  if (holder == pages.end()) return;
  engine::AttachPageIndex() = (*holder)->index;
  for (const auto& page : pages) {
    if (page->Has(engine::kPageAttached)) page->parent = engine::AttachPageIndex();
  }
}

bool OpenSetupModel(SetupSession& session) {
  engine::SetEnterSetupRequested(false);
  engine::SetValuesSavedInSession(false);
  engine::SignalSetupEntry();
  ui::GetCompositor().InvalidateScreen();  // A password prompt has drawn over it.

  engine::AttachPageIndex() = engine::kRootPage;
  session.entry_snapshot.emplace();
  if (EFI_ERROR(engine::PrepareSetupVariables())) return false;
  AttachFormSets();
  engine::CallHook(engine::HOOK_SETUP_MODEL_READY);
  engine::CallHook(engine::HOOK_SETUP_LOOP_START);
  if (const auto overclocking = engine::FindFixedIdVariable()) {
    engine::WriteVariableNumber(*overclocking, 0, sizeof(uint16_t), 0);
  }
  RenewEntrySnapshot();

  InitBoardInfo();
  BuildKySystemSummary();
  BuildAdvancedFrame();
  LoadMyFavorites();
  return true;
}

// Whether a tool has left the flag set, to go on after a reset. It is cleared, so that it does so only once.
std::optional<engine::VARIABLE_CACHE>* EntrySnapshot() {
  SetupSession* session = SetupSession::Current();
  return session ? &session->entry_snapshot : nullptr;
}

bool TakeResumeFlag(const char16_t* name, const EFI_GUID& guid) {
  uefi::Variable flag;
  if (EFI_ERROR(uefi::ReadVariable(name, guid, flag)) || flag.data.empty() || flag.data[0] == 0) return false;
  constexpr uint8_t kCleared[] = {0};
  uefi::WriteVariable(name, guid, flag.attributes, kCleared);
  return true;
}

}  // namespace

bool StartSetupUi() {
  // Only a session opens the screen, so there is one.
  SetupSession* session = SetupSession::Current();
  if (!session || (!session->entry_snapshot && !OpenSetupModel(*session))) {
    ui::GetUiApplication().ExitMainLoop();
    return false;
  }
  EnterAdvancedMode(FindStartPage());
  // The caller of SendForm wants its forms seen.
  if (!engine::SendFormSelection().handles.empty()) return true;

  if (engine::ReadVariableNumber(engine::kSetupVariable, setup_field::kStartInKyMode, 1).value_or(0))
    EnterKyMode();
  if (TakeResumeFlag(kWizardRaidFlagName, kBoardMakerGuid)) ResumeTuningWizard();
  if (TakeResumeFlag(kSecureEraseName, kSecureEraseGuid)) SecureEraseAction();
  return true;
}

void CloseSetupModel() {
  auto* snapshot = EntrySnapshot();
  if (snapshot && std::exchange(*snapshot, std::nullopt)) engine::ExitSetupEngine();
}

const PAGE_RECORD* FindStartPage() {
  const PAGE_RECORD* requested =
      engine::GetPageRecord(post::FindRequestedStartPage().value_or(engine::kRootPage));
  if (requested && requested->hii_handle && requested->index != engine::kRootPage &&
      requested->form_id != board_form::kRoot)
    return requested;
  return FindPageByFormId(board_form::kMain);
}

PAGE_RECORD* FindPageByFormId(uint16_t form_id) { return engine::FindPageOfForm(kBoardFormSetGuid, form_id); }

const engine::VARIABLE_CACHE& GetEntrySnapshot() {
  static const engine::VARIABLE_CACHE none;
  auto* snapshot = EntrySnapshot();
  if (!snapshot || !*snapshot) return none;
  while ((*snapshot)->size() < engine::Variables().size()) {
    (*snapshot)->emplace_back();
    engine::RenewEntryValue(static_cast<uint32_t>((*snapshot)->size() - 1));
  }
  return **snapshot;
}

void RenewEntrySnapshot() {
  auto* snapshot = EntrySnapshot();
  if (snapshot && *snapshot) *snapshot = engine::CurrentCache();
}

void RefreshAfterSettingsChange() {
  CloseKeyboardWindow();
  engine::GetPlatformLanguage(/*refresh=*/true);
  RefreshMainPageTexts();
}

}  // namespace setupapp

void engine::RenewEntryValue(uint32_t index) {
  auto* session = setupapp::SetupSession::Current();
  if (!session) return;
  auto& snapshot = session->entry_snapshot;
  if (!snapshot || index >= snapshot->size()) return;
  (*snapshot)[index] = GetSetupVariable(index);
  MarkDisabledEntries(index, (*snapshot)[index]);
}
