// Runs the forms engine on the firmware's own form sets, and logs what it makes of them.
#include "board/launcher/debug_console.h"
#include "engine/browser/callbacks.h"
#include "engine/browser/form_browser.h"
#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "engine/data/setup_data.h"
#include "engine/ifr/conditions.h"
#include "engine/ifr/form_sets.h"
#include "engine/ifr/notifications.h"
#include "engine/ifr/parse_pass.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "engine/variables/save.h"
#include "uefi/handles.h"
#include "uefi/protocols/form_browser2.h"
#include "uefi/protocols/hii_database.h"
#include "uefi/protocols/loaded_image.h"
#include "uefi/variables.h"

namespace {

using namespace engine;
using board::Log;
using uefi::ToDecimal;

constexpr std::u16string_view kResolutionPrompt = u"Change Preferred Resolution for Next Boot";

std::u16string Hex(ByteSpan bytes) {
  std::u16string text;
  for (const uint8_t byte : bytes) text += uefi::ToHex(byte, 2);
  return text;
}

ByteVector Export(EFI_HII_HANDLE handle) {
  size_t size = 0;
  Handles().hii_database->ExportPackageLists(Handles().hii_database, handle, &size, nullptr);
  ByteVector list(size);
  Handles().hii_database->ExportPackageLists(Handles().hii_database, handle, &size, list.data());
  return list;
}

// The setup driver is running too. This copy of the engine borrows its setup data and its place as the
// browser.
void StartEngine(DriverInstance& instance) {
  Log(u"browsers: " + ToDecimal(uefi::HandlesWith<EFI_FORM_BROWSER2_PROTOCOL>().size()));
  for (const EFI_HANDLE handle : uefi::HandlesWith<EFI_FORM_BROWSER2_PROTOCOL>()) {
    if (uefi::Get<POST_MANAGER_PROTOCOL>(handle)) Log(u"the browser is ours");
  }

  instance.LocateHiiProtocols();
  RegisterOwnStrings();
  InitLanguageList();
  for (const EFI_HANDLE image : uefi::HandlesWith<EFI_LOADED_IMAGE_PROTOCOL>()) {
    if (!EFI_ERROR(LoadSetupData(image))) break;
  }
  auto* browser = uefi::Locate<EFI_FORM_BROWSER2_PROTOCOL>();
  *browser = FormBrowser();
}

// For each package list: its bytes, and the prompts of the questions that the engine has found in it.
void LogPackageLists() {
  for (const EFI_HII_HANDLE handle : ListHiiPackageLists()) {
    std::u16string prompts;
    for (const auto& page : Pages()) {
      for (size_t i = 0; const CONTROL_RECORD* control = GetPageControl(page->index, i); ++i) {
        EvaluateControlConditions(*control);
        if (page->hii_handle == handle && IsQuestion(control->question))
          prompts += u" " + ToDecimal(control->prompt);
      }
    }
    Log(u"list " + Hex(Export(handle)) + prompts);
  }
}

CONTROL_RECORD* FindControl(std::u16string_view prompt, size_t first_page = 0) {
  for (const auto& page : Pages().subspan(first_page)) {
    for (size_t i = 0; CONTROL_RECORD* control = GetPageControl(page->index, i); ++i) {
      if (GetHiiString(control->hii_handle, control->prompt) == prompt) return control;
    }
  }
  return nullptr;
}

// Edits a question as the browsers do.
void Edit(const CONTROL_RECORD& control, ByteSpan value) {
  SaveControlOldValue(&control);
  WriteVariableValue(control.variable, control.offset, value);
  if (control.Has(kControlInteractive))
    InvokeControlCallback(control, control.question_id, EngineAction::kChanging);
}

// The IPv4 driver's form always starts blank, so its own variable must tell. That ends with the policy.
uint32_t StoredIp4Policy() {
  constexpr EFI_GUID kIp4Config2Guid = "5B446ED1-E30B-4FAA-871A-3654ECA36080"_guid;
  const ByteVector stored = uefi::ReadVariable(u"525400123456", kIp4Config2Guid).value_or(ByteVector());
  return ByteReader(stored).Seek(stored.size() - sizeof(uint32_t)).U32();
}

// "Setup" is routed through the board's driver, and the last language is none of the stock firmware's.
void ChangeBoardSettings() {
  const CONTROL_RECORD& threads = *FindControl(u"Hyper-Threading");
  Log(u"board: threads " + ToDecimal(*ReadVariableNumber(threads.variable, threads.offset, 1)) +
      u", language " + uefi::ToUcs2(GetPlatformLanguage()));
  Edit(threads, BytesOf(false));
  WriteVariableNumber(kLanguageVariable, 0, sizeof(uint16_t), LanguageList().size() - 1);
}

// DHCP is stored by the save, and the initiator's name by its driver's callback.
void ChangeSettings() {
  const CONTROL_RECORD* configured = FindControl(u"Configured");
  const CONTROL_RECORD* dhcp = configured ? FindControl(u"Enable DHCP", configured->page) : nullptr;
  const CONTROL_RECORD* initiator = FindControl(u"iSCSI Initiator Name");
  if (!dhcp || !initiator) return Log(u"a question is missing");

  ByteVector name(GetQuestionWidth(initiator->question));
  ReadVariableValue(initiator->variable, initiator->offset, name);
  Log(u"found DHCP " + ToDecimal(StoredIp4Policy()) + u", initiator '" + ByteReader(name).Ucs2String() +
      u"'");

  Edit(*configured, BytesOf(true));
  Edit(*dhcp, BytesOf(true));
  Edit(*initiator, BytesOf(u"iqn.2026-01.test:velk"));
  Log(u"saved with status " + uefi::ToHex(SaveAllVariables()));
}

// Updates one of the firmware's form sets, takes it away and brings it back.
void ReplaceFormSet() {
  const auto report = [](std::u16string what) {
    ProcessHiiNotifyQueue();
    const CONTROL_RECORD* control = FindControl(kResolutionPrompt);
    Log(what + u": count " + ToDecimal(GetDynamicPageCount()) + u", page " +
        (control ? ToDecimal(control->page) : u"none"));
  };
  EFI_HII_HANDLE handle = FindControl(kResolutionPrompt)->hii_handle;
  const EFI_HANDLE driver = GetPackageListDriver(handle);
  const ByteVector list = Export(handle);

  report(u"before");
  Handles().hii_database->UpdatePackageList(Handles().hii_database, handle, list.data());
  report(u"updated");
  Handles().hii_database->RemovePackageList(Handles().hii_database, handle);
  report(u"removed");
  Handles().hii_database->NewPackageList(Handles().hii_database, list.data(), driver, &handle);
  report(u"added");
}

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE image, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  DriverInstance instance;
  instance.Enter(image);
  const EngineState engine_state;
  StartEngine(instance);
  Log(u"prepared with status " + uefi::ToHex(PrepareSetupVariables()));
  ProcessHiiNotifyQueue();

  LogPackageLists();
  ChangeBoardSettings();
  ChangeSettings();
  ReplaceFormSet();
  Log(u"done");
  for (;;) gBS->Stall(1'000'000);
}
