// Runs the forms engine on the firmware's own form sets, and logs what it makes of them.
#include "board/launcher/debug_console.h"
#include "engine/browser/callbacks.h"
#include "engine/browser/form_browser.h"
#include "engine/core/globals.h"
#include "engine/data/setup_data.h"
#include "engine/ifr/conditions.h"
#include "engine/ifr/form_sets.h"
#include "engine/ifr/notifications.h"
#include "engine/ifr/parse_pass.h"
#include "engine/ifr/question.h"
#include "engine/ifr/value.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/defaults.h"
#include "engine/variables/save.h"
#include "uefi/handles.h"
#include "uefi/protocols/form_browser2.h"
#include "uefi/protocols/hii_database.h"
#include "uefi/protocols/loaded_image.h"

namespace {

using namespace engine;
using board::Log;
using uefi::ToDecimal;

std::u16string Hex(ByteSpan bytes) {
  std::u16string text;
  for (const uint8_t byte : bytes) text += uefi::ToHex(byte, 2);
  return text;
}

ByteVector Export(EFI_HII_HANDLE handle) {
  size_t size = 0;
  HiiDatabase->ExportPackageLists(HiiDatabase, handle, &size, nullptr);
  ByteVector list(size);
  HiiDatabase->ExportPackageLists(HiiDatabase, handle, &size, list.data());
  return list;
}

// The setup driver is running too. This copy of the engine borrows its setup data and its place as the
// browser.
void StartEngine() {
  Log(u"browsers: " + ToDecimal(uefi::HandlesWith<EFI_FORM_BROWSER2_PROTOCOL>().size()));
  for (const EFI_HANDLE handle : uefi::HandlesWith<EFI_FORM_BROWSER2_PROTOCOL>()) {
    if (uefi::Get<POST_MANAGER_PROTOCOL>(handle)) Log(u"the browser is ours");
  }

  LocateHiiProtocols();
  RegisterOwnStrings();
  InitLanguageList();
  for (const EFI_HANDLE image : uefi::HandlesWith<EFI_LOADED_IMAGE_PROTOCOL>()) {
    if (!EFI_ERROR(LoadSetupData(image))) break;
  }
  auto* browser = uefi::Locate<EFI_FORM_BROWSER2_PROTOCOL>();
  *browser = FormBrowser;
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

CONTROL_RECORD* FindControl(std::u16string_view prompt) {
  for (const auto& page : Pages()) {
    for (size_t i = 0; CONTROL_RECORD* control = GetPageControl(page->index, i); ++i) {
      if (GetHiiString(control->hii_handle, control->prompt) == prompt) return control;
    }
  }
  return nullptr;
}

// Chooses the next screen resolution, as a user would, and commits it.
void ChangeResolution() {
  const CONTROL_RECORD* resolution = FindControl(u"Change Preferred");
  const CONTROL_RECORD* commit = FindControl(u"Commit Changes and Exit");
  if (!resolution || !commit) return Log(u"no resolution question");

  const QuestionOptions choices = GetQuestionOptions(*resolution);
  const uint64_t stored = ReadQuestionValue(*resolution).value_or(0);
  const QuestionOption& next = choices.options[(stored + 1) % choices.options.size()];
  WriteQuestionValue(*resolution, next.value);
  const EFI_STATUS status = SaveAllVariables();
  Log(u"resolution " + ToDecimal(stored) + u" -> " +
      GetHiiString(choices.hii_handle, next.text).value_or(u"") + u", saved with status " +
      uefi::ToHex(status));
}

// Takes one of the firmware's form sets away, brings it back and updates it.
void ReplaceFormSet() {
  const auto report = [](std::u16string what) {
    ProcessHiiNotifyQueue();
    const CONTROL_RECORD* control = FindControl(u"Change Preferred");
    Log(what + u": count " + ToDecimal(GetDynamicPageCount()) + u", page " +
        (control ? ToDecimal(control->page) : u"none"));
  };
  EFI_HII_HANDLE handle = FindControl(u"Change Preferred")->hii_handle;
  const EFI_HANDLE driver = GetPackageListDriver(handle);
  const ByteVector list = Export(handle);

  report(u"before");
  HiiDatabase->UpdatePackageList(HiiDatabase, handle, list.data());
  report(u"updated");
  HiiDatabase->RemovePackageList(HiiDatabase, handle);
  report(u"removed");
  HiiDatabase->NewPackageList(HiiDatabase, list.data(), driver, &handle);
  report(u"added");
}

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE image, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  ImageHandle = image;
  StartEngine();
  Log(u"prepared with status " + uefi::ToHex(PrepareSetupVariables()));
  ProcessHiiNotifyQueue();

  LogPackageLists();
  ChangeResolution();
  ReplaceFormSet();
  Log(u"done");
  for (;;) gBS->Stall(1'000'000);
}
