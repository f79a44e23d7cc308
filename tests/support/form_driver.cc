/*
 * Plays the part of a foreign driver with its own forms, and gives tests short ways to reach the
 * engine's view of them. The engine calls Extract, Route and CallBack through the protocol that
 * the constructor installs. Each of them first asks the script for an answer and falls back on the
 * public fields when there is none. Values live in a byte store or a name/value map, and the bytes
 * exchanged are noted in reported for comparison. FormsTest publishes such drivers, has the engine
 * parse them, and then finds controls by their prompt.
 */
#include "tests/support/form_driver.h"

#include "engine/core/driver_instance.h"
#include "engine/data/setup_data.h"
#include "engine/ifr/parse_pass.h"
#include "engine/ifr/value.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "post/manager/post_pass.h"
#include "post/platform/board_members.h"
#include "tests/fake_firmware/failure.h"
#include "tests/support/paths.h"
#include "uefi/handles.h"
#include "uefi/pool.h"
#include "uefi/text.h"

namespace fake {
namespace {

// GUID, NAME and PATH.
constexpr size_t kHeaderElements = 3;

// Tells a request for the buffer store from one for a name/value store, which has no offsets.
bool NamesBlocks(std::u16string_view text) { return text.find(u"&OFFSET=") != text.npos; }

// The values of a configuration, that is whatever follows an '=', in lower case.
void LowerCaseValues(char16_t* text) {
  bool in_value = false;
  for (; *text; ++text) {
    // An '=' starts a value and an '&' ends it, so "&OFFSET=0A&VALUE=FF" becomes
    // "&OFFSET=0a&VALUE=ff" and the names keep their capitals.
    if (*text == u'=' || *text == u'&') in_value = *text == u'=';
    if (in_value && *text >= u'A' && *text <= u'F') *text += u'a' - u'A';
  }
}

}  // namespace

FormDriver::FormDriver(Firmware& firmware, const board::FormBuilder& forms, ByteVector stored)
    : store(std::move(stored)), firmware_(firmware) {
  ExtractConfig = uefi::Method<&FormDriver::Extract>;
  RouteConfig = uefi::Method<&FormDriver::Route>;
  Callback = uefi::Method<&FormDriver::CallBack>;

  // Counts the instances, so that no two get the same vendor path. The handle must exist before
  // the package list is added, which is tied to it.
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

// With "&OFFSET=2&WIDTH=1&VALUE=5A" both blocks hold 5A at offset 2 and differ elsewhere, so the
// result is {2: 0x5A}.
std::map<size_t, uint8_t> FormDriver::BytesIn(const char16_t* configuration) const {
  // A byte that the configuration gives is the same over a store of zeros and over one of ones.
  ByteVector zeros(store.size(), 0);
  ByteVector ones(store.size(), UINT8_MAX);
  for (ByteVector* block : {&zeros, &ones}) {
    size_t size = block->size();
    const char16_t* progress = nullptr;
    EXPECT_EQ(
        firmware_.routing.ConfigToBlock(&firmware_.routing, configuration, block->data(), &size, &progress),
        EFI_SUCCESS);
  }
  std::map<size_t, uint8_t> bytes;
  for (size_t at = 0; at < store.size(); ++at) {
    if (zeros[at] == ones[at]) bytes[at] = zeros[at];
  }
  return bytes;
}

std::optional<FormDriver::Answer> FormDriver::NextAnswer() {
  if (script.empty()) return std::nullopt;
  Answer answer = std::move(script.front());
  // Taken off the queue before `meanwhile` runs: a call that this makes back into the driver gets
  // the next answer, not the same one again.
  script.pop_front();
  if (answer.meanwhile) answer.meanwhile();
  return answer;
}

void FormDriver::Readd(const board::FormBuilder& forms) {
  hii_handle = firmware_.hii.Add(forms.PackageList(), handle);
}

// The order decides which setting wins. A scripted answer overrides disowns_store and read_error,
// and a disowned store returns before on_extract runs. The hook may still change the store, as the
// bytes are read after it.
EFI_STATUS FormDriver::Extract(const char16_t* request, const char16_t** progress, char16_t** results) {
  const std::optional<Answer> answer = NextAnswer();
  if (!answer && disowns_store) return EFI_NOT_FOUND;
  if (on_extract) on_extract();
  const EFI_STATUS refusal = answer ? answer->status : NamesBlocks(request) ? read_error : EFI_SUCCESS;
  if (EFI_ERROR(refusal)) return refusal;

  if (NamesBlocks(request)) {
    std::u16string asked(request);
    const auto& blocks = answer ? answer->blocks : answered_blocks;
    if (!blocks.empty()) {
      // Keeps the header and replaces the blocks. With {4, 2} in the list, the request ends in
      // "&OFFSET=4&WIDTH=2", whatever offsets it had before.
      asked.resize(asked.find(u"&OFFSET="));
      for (const auto& [offset, width] : blocks) {
        asked += u"&OFFSET=" + uefi::ToHex(offset, 1) + u"&WIDTH=" + uefi::ToHex(width, 1);
      }
    }
    const EFI_STATUS status = firmware_.routing.BlockToConfig(&firmware_.routing, asked.c_str(), store.data(),
                                                              store.size(), results, progress);
    // Not into its own copy of the request.
    *progress = request + std::u16string_view(request).size();
    if (EFI_ERROR(status)) return status;
    for (const auto& [offset, byte] : BytesIn(*results)) reported[offset] = byte;
    if (answer && answer->lower_case) LowerCaseValues(*results);
    return status;
  }
  // The name is what follows the last '&', so a request is answered for one name. The reply is the
  // whole request with "=" and the stored digits added.
  const auto value = values.find(std::u16string(uefi::Split(request, u'&').back()));
  if (value == values.end()) return EFI_NOT_FOUND;
  *results = uefi::NewPoolString(request + (u"=" + value->second));
  if (answer && answer->lower_case) LowerCaseValues(*results);
  return EFI_SUCCESS;
}

EFI_STATUS FormDriver::Route(const char16_t* configuration, const char16_t** progress) {
  const std::optional<Answer> answer = NextAnswer();
  if (!answer && disowns_store) return EFI_NOT_FOUND;
  if (on_route) on_route(configuration);
  // Refused configurations are recorded too, as the errors are returned below. Those turned away
  // by disowns_store are not.
  routed.emplace_back(configuration);
  if (answer && EFI_ERROR(answer->status)) return answer->status;
  if (!answer && EFI_ERROR(route_error)) return route_error;
  if (NamesBlocks(configuration)) {
    size_t size = store.size();
    const EFI_STATUS status =
        firmware_.routing.ConfigToBlock(&firmware_.routing, configuration, store.data(), &size, progress);
    // A configuration that could not be applied leaves `reported` as it was.
    if (!EFI_ERROR(status)) {
      for (const auto& [offset, byte] : BytesIn(configuration)) reported[offset] = byte;
    }
    return status;
  }
  // After GUID, NAME and PATH, index 3 is the first name=value pair, and the one that is stored.
  const auto pair = uefi::Split(uefi::Split(configuration, u'&').at(kHeaderElements), u'=');
  values[std::u16string(pair.at(0))] = pair.at(1);
  return EFI_SUCCESS;
}

EFI_STATUS FormDriver::CallBack(EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t type,
                                EFI_IFR_TYPE_VALUE* value, EFI_BROWSER_ACTION_REQUEST* request) {
  Call call{action, question, type, *value};
  // Records a copy with the value as it came in. Changes that on_callback makes go to the local
  // `call` and from there back to the browser, not into this list.
  calls.push_back(call);
  if (const std::optional<Answer> answer = NextAnswer()) {
    *request = answer->request;
    return answer->status;
  }
  if (!on_callback) return EFI_UNSUPPORTED;
  const EFI_STATUS status = on_callback(call, *request);
  *value = call.value;
  return status;
}

void StartFormsEngine(engine::DriverInstance& driver_instance) {
  // The engine reaches the boot manager's lists and the POST consoles, which the driver makes first.
  post::PostPass::Begin();
  driver_instance.LocateHiiProtocols();
  engine::RegisterOwnStrings();
  engine::InitLanguageList();
  post::BoardMembers::Begin();
  engine::SetCompiledModel(
      engine::MapSetupDataTables(ReadHostFile(BuildPath("generated/setup_data.bin"))).value());
}

// Clears what parsing and caching built up. The strings and the compiled model from
// StartFormsEngine stay, so the next run does not have to load them again.
void ReleaseFormsModel() {
  engine::FreeDynamicPages();
  engine::FreeVariableCache();
  engine::FreeVariableSnapshot();
  engine::StandardDefaults() = {};
  engine::ManufacturingDefaults() = {};
}

}  // namespace fake

fake::FormDriver& FormsTest::Publish(const board::FormBuilder& form_set) {
  // Held by pointer, because the firmware and the caller keep the driver's address while the
  // vector may grow and move its elements.
  return *drivers_.emplace_back(
      std::make_unique<fake::FormDriver>(firmware, form_set, ByteVector(kStoreSize)));
}

void FormsTest::Prepare() { ASSERT_EQ(engine::PrepareSetupVariables(), EFI_SUCCESS); }

fake::FormDriver& FormsTest::Show(const board::Body& form) {
  // The form must be in the builder before Publish, since the driver hands over the package list
  // when it is constructed.
  forms.Form(1, u"Form", form);
  fake::FormDriver& driver = Publish(forms);
  Prepare();
  return driver;
}

engine::CONTROL_RECORD& FormsTest::Control(std::u16string_view prompt) {
  for (size_t page = 0; page < engine::Pages().size(); ++page) {
    for (size_t i = 0; engine::CONTROL_RECORD* control = engine::GetPageControl(page, i); ++i) {
      // A prompt whose string cannot be found compares unequal, and the search goes on.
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
