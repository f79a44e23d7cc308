#include "tests/support/form_driver.h"

#include "engine/core/globals.h"
#include "engine/data/setup_data.h"
#include "engine/ifr/value.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/defaults.h"
#include "tests/fake_firmware/failure.h"
#include "tests/support/paths.h"
#include "uefi/handles.h"
#include "uefi/pool.h"
#include "uefi/text.h"

namespace fake {
namespace {

// GUID, NAME and PATH.
constexpr size_t kHeaderElements = 3;

bool NamesBlocks(std::u16string_view text) { return text.find(u"&OFFSET=") != text.npos; }

}  // namespace

FormDriver::FormDriver(Firmware& firmware, const board::FormBuilder& forms, ByteVector stored)
    : store(std::move(stored)), firmware_(firmware) {
  ExtractConfig = uefi::Method<&FormDriver::Extract>;
  RouteConfig = uefi::Method<&FormDriver::Route>;
  Callback = uefi::Method<&FormDriver::CallBack>;

  static uint32_t drivers = 0;
  handle = firmware.handles.AddPath(VendorPath({++drivers, 0xF0F0}));
  firmware.handles.Add<EFI_HII_CONFIG_ACCESS_PROTOCOL>(this, handle);
  hii_handle = firmware.hii.Add(forms.PackageList(), handle);
}

void FormDriver::Update(const board::FormBuilder& forms) {
  EXPECT_EQ(firmware_.hii.UpdatePackageList(&firmware_.hii, hii_handle, forms.PackageList().data()),
            EFI_SUCCESS);
}

void FormDriver::Remove() {
  EXPECT_EQ(firmware_.hii.RemovePackageList(&firmware_.hii, hii_handle), EFI_SUCCESS);
}

EFI_STATUS FormDriver::Extract(const char16_t* request, const char16_t** progress, char16_t** results) {
  if (disowns_store) return EFI_NOT_FOUND;
  if (on_extract) on_extract();
  if (NamesBlocks(request)) {
    if (EFI_ERROR(read_error)) return read_error;
    std::u16string asked(request);
    if (!answered_blocks.empty()) {
      asked.resize(asked.find(u"&OFFSET="));
      for (const auto& [offset, width] : answered_blocks) {
        asked += u"&OFFSET=" + uefi::ToHex(offset, 1) + u"&WIDTH=" + uefi::ToHex(width, 1);
      }
    }
    const EFI_STATUS status = firmware_.routing.BlockToConfig(&firmware_.routing, asked.c_str(), store.data(),
                                                              store.size(), results, progress);
    // Not into its own copy of the request.
    *progress = request + std::u16string_view(request).size();
    return status;
  }
  const auto value = values.find(std::u16string(uefi::Split(request, u'&').back()));
  if (value == values.end()) return EFI_NOT_FOUND;
  *results = uefi::NewPoolString(request + (u"=" + value->second));
  return EFI_SUCCESS;
}

EFI_STATUS FormDriver::Route(const char16_t* configuration, const char16_t** progress) {
  if (disowns_store) return EFI_NOT_FOUND;
  routed.emplace_back(configuration);
  if (NamesBlocks(configuration)) {
    size_t size = store.size();
    return firmware_.routing.ConfigToBlock(&firmware_.routing, configuration, store.data(), &size, progress);
  }
  const auto pair = uefi::Split(uefi::Split(configuration, u'&').at(kHeaderElements), u'=');
  values[std::u16string(pair.at(0))] = pair.at(1);
  return EFI_SUCCESS;
}

EFI_STATUS FormDriver::CallBack(EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t type,
                                EFI_IFR_TYPE_VALUE* value, EFI_BROWSER_ACTION_REQUEST* request) {
  Call call{action, question, type, *value};
  calls.push_back(call);
  if (!on_callback) return EFI_UNSUPPORTED;
  const EFI_STATUS status = on_callback(call, *request);
  *value = call.value;
  return status;
}

void StartFormsEngine() {
  engine::LocateHiiProtocols();
  engine::RegisterOwnStrings();
  engine::InitLanguageList();
  engine::SetCompiledModel(
      engine::MapSetupDataTables(ReadHostFile(BuildPath("generated/setup_data.bin"))).value());
}

}  // namespace fake

fake::FormDriver& FormsTest::Publish(const board::FormBuilder& form_set) {
  return *drivers_.emplace_back(
      std::make_unique<fake::FormDriver>(firmware, form_set, ByteVector(kStoreSize)));
}

void FormsTest::Prepare() { ASSERT_EQ(engine::PrepareSetupVariables(), EFI_SUCCESS); }

fake::FormDriver& FormsTest::Show(const board::Body& form) {
  forms.Form(1, u"Form", form);
  fake::FormDriver& driver = Publish(forms);
  Prepare();
  return driver;
}

engine::CONTROL_RECORD& FormsTest::Control(std::u16string_view prompt) {
  for (size_t page = 0; page < engine::Pages().size(); ++page) {
    for (size_t i = 0; engine::CONTROL_RECORD* control = engine::GetPageControl(page, i); ++i) {
      if (engine::GetHiiString(control->hii_handle, control->prompt) == prompt) return *control;
    }
  }
  fake::Abort("no control is called " + fake::ToUtf8(prompt));
}

engine::PAGE_RECORD& FormsTest::Page(uint16_t form_id, const EFI_GUID& form_set) {
  engine::PAGE_RECORD* page = engine::FindPageOfForm(form_set, form_id);
  if (!page) fake::Abort("there is no form " + std::to_string(form_id));
  return *page;
}

uint64_t FormsTest::Value(std::u16string_view prompt) {
  return engine::ReadQuestionValue(Control(prompt)).value();
}

void FormsTest::Edit(std::u16string_view prompt, uint64_t value) {
  EXPECT_EQ(engine::WriteQuestionValue(Control(prompt), value), EFI_SUCCESS);
}
