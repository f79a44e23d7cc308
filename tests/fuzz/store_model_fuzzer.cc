// The input is a sequence of what a user and two drivers do to the drivers' stores: edits, defaults, previous
// values, a form discarded or submitted, saves, reads and writes through the browser in callbacks and inside
// a RouteConfig, forms that change the store's size, form sets removed and added again, answers in part or
// refusals, failed writes, changes behind the browser's back. One driver has two form sets that share its
// store; the other has a store of the same GUID and name. A small model says, byte by byte, what each store
// holds: the user's edits, and every value that its driver has given. After every operation the engine must
// agree with it, and every configuration that a driver is handed must hold only edited bytes, or bytes that
// the driver gave and nobody changed, all within the store's size.
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "engine/browser/callbacks.h"
#include "engine/browser/form_browser.h"
#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "engine/ifr/config_routing.h"
#include "engine/ifr/form_sets.h"
#include "engine/ifr/notifications.h"
#include "engine/ifr/value.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "engine/variables/save.h"
#include "tests/support/form_driver.h"
#include "uefi/protocols/form_browser2.h"
#include "uefi/text.h"

namespace {

constexpr EFI_GUID kStoreGuid = "5C0B2E61-7D4A-4F18-9A36-2E81C7D0B3F5"_guid;
constexpr EFI_GUID kFirstFormSet = "5C0B2E61-7D4A-4F18-9A36-2E81C7D0B301"_guid;
constexpr EFI_GUID kSecondFormSet = "5C0B2E61-7D4A-4F18-9A36-2E81C7D0B302"_guid;
constexpr EFI_GUID kOtherFormSet = "5C0B2E61-7D4A-4F18-9A36-2E81C7D0B303"_guid;
constexpr uint16_t kStoreSize = 16;
constexpr uint16_t kSmallerSize = 8;
constexpr size_t kMostOperations = 40;

// To follow a finding, replay it with STORE_MODEL_TRACE set: each operation and every byte's state after it.
bool Tracing() {
  static const bool tracing = getenv("STORE_MODEL_TRACE") != nullptr;
  return tracing;
}

void Require(bool condition, const char* what) {
  if (condition) return;
  fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

struct Question {
  size_t driver;  // 0: the one with two form sets
  const EFI_GUID* form_set;
  uint16_t form;
  size_t offset;
  std::optional<uint8_t> standard;
  std::optional<uint8_t> manufacturing;
  bool interactive = false;
  bool only_in_larger = false;  // of the other driver, which has it while its store is 16 bytes
};

const Question kQuestions[] = {
    {0, &kFirstFormSet, 1, 0},
    {0, &kFirstFormSet, 1, 5, {}, {}, true},
    {0, &kFirstFormSet, 1, 12, 0x5A, 0xA5},
    {0, &kFirstFormSet, 2, 8},
    {0, &kSecondFormSet, 1, 1},
    {0, &kSecondFormSet, 1, 9, 0x3C},
    {1, &kOtherFormSet, 1, 0},
    {1, &kOtherFormSet, 1, 3, 0x33},
    {1, &kOtherFormSet, 1, 6},
    {1, &kOtherFormSet, 1, 12, {}, {}, false, true},
};

board::FormBuilder MakeForms(const EFI_GUID& form_set, uint16_t size) {
  board::FormBuilder forms({.guid = form_set, .title = u"Peer"});
  const board::Store store = forms.BufferStore(kStoreGuid, "Store", size);
  for (const uint16_t form : {1, 2}) {
    bool any = false;
    for (const Question& question : kQuestions)
      any |= question.form_set == &form_set && question.form == form;
    if (!any) continue;
    forms.Form(form, u"Peer", [&] {
      for (const Question& question : kQuestions) {
        if (question.form_set != &form_set || question.form != form) continue;
        if (question.offset >= size) continue;
        const std::u16string prompt = u"Q" + uefi::ToHex(question.offset, 2);
        forms.Numeric({.prompt = prompt,
                       .storage = store.At(question.offset),
                       .flags = static_cast<uint8_t>(question.interactive ? EFI_IFR_FLAG_CALLBACK : 0),
                       .standard = question.standard,
                       .manufacturing = question.manufacturing},
                      {.maximum = UINT8_MAX});
      }
    });
  }
  return forms;
}

// What the model knows of one driver's store.
struct Model {
  size_t size = kStoreSize;
  std::map<size_t, uint8_t> edited;
  // Every value that the driver has given for each byte, or taken.
  std::array<std::set<uint8_t>, kStoreSize> given;
  // What the defaults hold for bytes without a default of their own: what the driver gave as they were made.
  std::map<size_t, uint8_t> given_for_defaults;
  // The defaults that stand in for a store that had no value, until its driver gives one.
  std::map<size_t, uint8_t> stand_in;
  // Edits made while a save ran, which that save need not have stored.
  std::set<size_t> made_during_save;
};

struct Peers {
  fake::Firmware firmware;
  engine::EngineState engine_state;
  board::FormBuilder first = MakeForms(kFirstFormSet, kStoreSize);
  board::FormBuilder second = MakeForms(kSecondFormSet, kStoreSize);
  fake::FormDriver sharing{firmware, first, ByteVector(kStoreSize)};
  EFI_HII_HANDLE second_handle = firmware.hii.Add(second.PackageList(), sharing.handle);
  fake::FormDriver other{firmware, MakeForms(kOtherFormSet, kStoreSize), ByteVector(kStoreSize)};
  bool second_published = true;
  bool other_published = true;
  std::array<Model, 2> models;
  bool saving = false;
  // A write that the sharing driver makes through the browser at its next RouteConfig or callback.
  std::optional<std::pair<size_t, uint8_t>> write_in_route;
  std::optional<std::pair<size_t, uint8_t>> write_in_callback;
  size_t deciding = SIZE_MAX;

  fake::FormDriver& Driver(size_t driver) { return driver == 0 ? sharing : other; }
};

Peers& ThePeers() {
  static Peers& peers = *[] {
    auto* made = new Peers;
    fake::StartFormsEngine(*new engine::DriverInstance);
    made->firmware.variables.FailWrites(u"DynamicPageCount");
    return made;
  }();
  return peers;
}

bool IsLive(const Peers& peers, const Question& question) {
  if (question.form_set == &kSecondFormSet) return peers.second_published;
  if (question.driver == 1) {
    return peers.other_published && (!question.only_in_larger || peers.models[1].size == kStoreSize);
  }
  return true;
}

const engine::CONTROL_RECORD* ControlOf(const Question& question) {
  const engine::PAGE_RECORD* page = engine::FindPageOfForm(*question.form_set, question.form);
  if (!page) return nullptr;
  for (const engine::CONTROL_RECORD* control : page->controls) {
    if (control->question && control->offset == question.offset) return control;
  }
  return nullptr;
}

std::optional<uint32_t> StoreOf(Peers& peers, size_t driver) {
  for (uint32_t index = 0; const engine::VARIABLE_RECORD* variable = engine::GetVariableRecord(index);
       ++index) {
    if (variable->guid == kStoreGuid && variable->name == u"Store" && variable->hii_handle &&
        engine::GetPackageListDriver(variable->hii_handle) == peers.Driver(driver).handle)
      return index;
  }
  return std::nullopt;
}

void LearnWhatWasGiven(Peers& peers) {
  for (size_t driver = 0; driver < 2; ++driver) {
    for (const auto& [at, byte] : peers.Driver(driver).reported) {
      if (at < kStoreSize) peers.models[driver].given[at].insert(byte);
    }
  }
}

// An edit as the engine counts one: a byte set to the value that it shows already is none.
void NoteEdit(Model& model, size_t at, uint8_t value, std::optional<uint8_t> shown) {
  if (!model.edited.contains(at) && shown == value) return;
  model.edited[at] = value;
}

std::optional<uint8_t> Shown(uint32_t index, size_t at) {
  uint8_t byte = 0;
  if (EFI_ERROR(engine::ReadVariableCache(engine::CurrentCache(), index, at, {&byte, 1})))
    return std::nullopt;
  return byte;
}

// Every byte of each store as the engine holds it, against the model.
void CheckStores(Peers& peers) {
  LearnWhatWasGiven(peers);
  for (size_t driver = 0; driver < 2; ++driver) {
    Model& model = peers.models[driver];
    const auto index = StoreOf(peers, driver);
    if (!index) {
      Require(driver == 1 && !peers.other_published, "a published store has no record");
      continue;
    }
    Require(engine::GetVariableRecord(*index)->size == model.size, "the store has another size");
    if (engine::CurrentCache()[*index].empty()) {
      Require(model.edited.empty(), "an edit was lost with its unloaded store");
      continue;
    }
    for (size_t at = 0; at < model.size; ++at) {
      const engine::StoreByte state = engine::GetStoreByte(*index, at);
      const auto edit = model.edited.find(at);
      const std::optional<uint8_t> shown = Shown(*index, at);
      if (Tracing())
        fprintf(stderr, "driver %zu byte %zu: state %d shown %d edit %d\n", driver, at, int(state),
                shown ? *shown : -1, edit != model.edited.end() ? edit->second : -1);
      switch (state) {
        case engine::StoreByte::kUnknown:
          Require(edit == model.edited.end(), "an edit became unknown");
          Require(!shown, "an unknown byte shows a value");
          break;
        case engine::StoreByte::kEdited:
          Require(edit != model.edited.end(), "a byte is edited that nobody edited");
          Require(shown == edit->second, "an edited byte shows another value");
          break;
        case engine::StoreByte::kGiven:
          Require(shown && model.given[at].contains(*shown),
                  "a byte shows a value that its driver never gave");
          // An edit back to what the driver gave is none.
          if (edit != model.edited.end()) {
            Require(edit->second == *shown, "an edit was replaced by what the driver gave");
            model.edited.erase(edit);
          }
          break;
      }
    }
  }
  for (const Question& question : kQuestions) {
    if (!IsLive(peers, question)) continue;
    const engine::CONTROL_RECORD* control = ControlOf(question);
    Require(control, "a live question has no control");
    const Model& model = peers.models[question.driver];
    const std::optional<uint64_t> value = engine::ReadQuestionValue(*control);
    // Showing a question of a store that is not loaded yet reads it.
    LearnWhatWasGiven(peers);
    const auto edit = model.edited.find(question.offset);
    if (edit != model.edited.end()) {
      Require(value == edit->second, "the user does not see the edit");
    } else if (value) {
      Require(model.given[question.offset].contains(*value),
              "the user sees a value that the driver never gave");
    }
  }
}

uint64_t HexAt(std::u16string_view text, size_t at) {
  uint64_t value = 0;
  for (; at < text.size() && isxdigit(text[at]); ++at)
    value = value * 16 + (isdigit(text[at]) ? text[at] - u'0' : (text[at] | 0x20) - u'a' + 10);
  return value;
}

// The configuration that a driver is handed.
void CheckRoute(Peers& peers, size_t driver, const char16_t* configuration) {
  LearnWhatWasGiven(peers);
  const fake::FormDriver& peer = peers.Driver(driver);
  const Model& model = peers.models[driver];
  const std::u16string text(configuration);
  for (size_t at = text.find(u"&OFFSET="); at != text.npos; at = text.find(u"&OFFSET=", at + 1)) {
    const size_t width = text.find(u"&WIDTH=", at);
    Require(HexAt(text, at + 8) + HexAt(text, width + 7) <= peer.store.size(),
            "a block lies past the store's size");
  }
  for (const auto& [at, byte] : peer.BytesIn(configuration)) {
    const auto edit = model.edited.find(at);
    if (edit != model.edited.end() && edit->second == byte) continue;
    // What the driver gave last, or for a store that had no value, its default.
    const auto reported = peer.reported.find(at);
    const auto stand_in = model.stand_in.find(at);
    const bool given = (reported != peer.reported.end() && reported->second == byte) ||
                       (stand_in != model.stand_in.end() && stand_in->second == byte);
    if (!given) fprintf(stderr, "driver %zu, byte %zu = %u\n", driver, at, unsigned{byte});
    Require(given, "a byte was neither given nor edited");
  }
}

// The sharing driver sets one byte of its store through the browser, from inside one of its calls.
void WriteThroughBrowser(Peers& peers, std::pair<size_t, uint8_t> write) {
  const auto [at, value] = write;
  const auto index = StoreOf(peers, 0);
  const std::optional<uint8_t> shown = index ? Shown(*index, at) : std::nullopt;
  std::u16string block = u"OFFSET=" + uefi::ToHex(at, 1) + u"&WIDTH=1&VALUE=" + uefi::ToHex(value, 2);
  size_t size = (block.size() + 1) * sizeof(char16_t);
  const EFI_STATUS status = engine::FormBrowser().BrowserCallback(&engine::FormBrowser(), &size, block.data(),
                                                                  false, &kStoreGuid, u"Store");
  if (EFI_ERROR(status)) return;
  // A byte that was unknown shows as zero to a driver that reads it. A write of what the driver sees is no
  // edit, also over the user's edit that the running save is storing.
  const uint8_t seen = shown.value_or(0);
  NoteEdit(peers.models[0], at, value, seen);
  if (peers.saving && value != seen) peers.models[0].made_during_save.insert(at);
}

// The sharing driver reads its store through the browser: every edit is there as the user made it.
void ReadThroughBrowser(Peers& peers) {
  std::u16string results(kStoreSize * 8, u'\0');
  size_t size = results.size() * sizeof(char16_t);
  if (EFI_ERROR(engine::FormBrowser().BrowserCallback(&engine::FormBrowser(), &size, results.data(), true,
                                                      &kStoreGuid, u"Store")))
    return;
  const auto index = StoreOf(peers, 0);
  const auto header =
      index ? engine::BuildVariableConfigHeader(*engine::GetVariableRecord(*index)) : std::nullopt;
  if (!header) return;
  const std::u16string configuration = *header + u"&" + std::u16string(results.c_str());
  ByteVector bytes(kStoreSize);
  size_t length = bytes.size();
  const char16_t* progress = nullptr;
  Require(!EFI_ERROR(peers.firmware.routing.ConfigToBlock(&peers.firmware.routing, configuration.c_str(),
                                                          bytes.data(), &length, &progress)),
          "the browser handed out a configuration that does not read");
  for (const auto& [at, value] : peers.models[0].edited) {
    // While the driver decides on an edit, it sees the value from before.
    if (at < bytes.size() && at != peers.deciding)
      Require(bytes[at] == value, "the browser handed out another value than the edit");
  }
}

void SetAnswers(fake::FormDriver& driver, uint8_t mode, uint8_t offset, uint8_t width) {
  driver.answered_blocks.clear();
  driver.read_error = EFI_SUCCESS;
  switch (mode % 4) {
    case 1:
      driver.answered_blocks = {{offset % kSmallerSize, 1 + width % kSmallerSize}};
      break;
    case 2:
      driver.read_error = EFI_DEVICE_ERROR;
      break;
    case 3:
      driver.read_error = EFI_NOT_FOUND;
      break;
    default:
      break;
  }
}

void Edit(Peers& peers, const Question& question, uint8_t value) {
  const engine::CONTROL_RECORD* control = ControlOf(question);
  const auto index = StoreOf(peers, question.driver);
  if (!control || !index) return;
  const std::optional<uint8_t> shown = Shown(*index, question.offset);
  engine::SaveControlOldValue(control);
  if (EFI_ERROR(engine::WriteQuestionValue(*control, value))) return;
  NoteEdit(peers.models[question.driver], question.offset, value, shown);
  if (!question.interactive) return;
  peers.deciding = question.offset;
  engine::InvokeControlCallback(*control, control->question_id, engine::EngineAction::kChanging);
  peers.deciding = SIZE_MAX;
}

void LoadDefaults(Peers& peers, bool manufacturing) {
  for (const Question& question : kQuestions) {
    if (!IsLive(peers, question)) continue;
    Model& model = peers.models[question.driver];
    const auto index = StoreOf(peers, question.driver);
    std::optional<uint8_t> value =
        manufacturing && question.manufacturing ? question.manufacturing : question.standard;
    if (!value && model.given_for_defaults.contains(question.offset))
      value = model.given_for_defaults[question.offset];
    if (value && index) NoteEdit(model, question.offset, *value, Shown(*index, question.offset));
  }
  engine::LoadDefaults(manufacturing ? engine::ManufacturingDefaults() : engine::StandardDefaults());
}

void Save(Peers& peers) {
  peers.saving = true;
  const EFI_STATUS status = engine::SaveAllVariables();
  peers.saving = false;
  LearnWhatWasGiven(peers);
  for (size_t driver = 0; driver < 2; ++driver) {
    Model& model = peers.models[driver];
    const fake::FormDriver& peer = peers.Driver(driver);
    const auto index = StoreOf(peers, driver);
    const auto stored = [&](size_t at, uint8_t value) {
      return at < peer.store.size() && peer.store[at] == value;
    };
    for (const auto& [at, value] : model.edited) {
      if (!model.made_during_save.contains(at) && !stored(at, value))
        Require(EFI_ERROR(status), "a save that lost an edit reported success");
    }
    // A stored edit is what the driver has; one that the engine still counts it will write again.
    std::erase_if(model.edited, [&](const auto& edit) {
      const auto [at, value] = edit;
      if (model.made_during_save.contains(at) || !stored(at, value)) return false;
      if (index && engine::GetStoreByte(*index, at) == engine::StoreByte::kEdited) return false;
      model.given[at].insert(value);
      return true;
    });
    model.made_during_save.clear();
  }
}

void DiscardForm(Peers& peers, const Question& question) {
  const engine::PAGE_RECORD* page = engine::FindPageOfForm(*question.form_set, question.form);
  if (!page) return;
  for (const Question& on_form : kQuestions) {
    if (on_form.form_set == question.form_set && on_form.form == question.form)
      peers.models[on_form.driver].edited.erase(on_form.offset);
  }
  engine::DiscardForm(page->index);
}

void SubmitForm(Peers& peers, const Question& question) {
  const engine::PAGE_RECORD* page = engine::FindPageOfForm(*question.form_set, question.form);
  if (!page) return;
  peers.saving = true;
  const EFI_STATUS status = engine::SubmitForm(page->index);
  peers.saving = false;
  Model& model = peers.models[question.driver];
  const fake::FormDriver& peer = peers.Driver(question.driver);
  for (const Question& on_form : kQuestions) {
    if (on_form.form_set != question.form_set || on_form.form != question.form || !IsLive(peers, on_form))
      continue;
    const auto edit = model.edited.find(on_form.offset);
    if (edit == model.edited.end() || model.made_during_save.contains(edit->first)) continue;
    Require(EFI_ERROR(status) || peer.store[edit->first] == edit->second,
            "a submit that lost an edit succeeded");
  }
  for (Model& each : peers.models) each.made_during_save.clear();
}

void ResizeOtherStore(Peers& peers, uint16_t size, uint8_t fill) {
  if (!peers.other_published || peers.models[1].size == size) return;
  Model& model = peers.models[1];
  std::erase_if(model.edited, [size](const auto& edit) { return edit.first >= size; });
  std::erase_if(model.given_for_defaults, [size](const auto& value) { return value.first >= size; });
  for (size_t at = size; at < kStoreSize; ++at) model.given[at].clear();
  std::erase_if(peers.other.reported, [size](const auto& byte) { return byte.first >= size; });
  model.size = size;
  peers.other.store.resize(size, fill);
  peers.other.Update(MakeForms(kOtherFormSet, size));
  engine::ProcessHiiNotifyQueue();
}

void RemoveOrReturnOther(Peers& peers) {
  if (peers.other_published) {
    peers.other.Remove();
    // Only its driver could store its edits.
    peers.models[1].edited.clear();
  } else {
    peers.other.Readd(MakeForms(kOtherFormSet, peers.models[1].size));
  }
  peers.other_published = !peers.other_published;
  engine::ProcessHiiNotifyQueue();
}

void RemoveOrReturnSecond(Peers& peers) {
  if (peers.second_published) {
    peers.firmware.hii.RemovePackageList(&peers.firmware.hii, peers.second_handle);
  } else {
    peers.second_handle = peers.firmware.hii.Add(peers.second.PackageList(), peers.sharing.handle);
  }
  peers.second_published = !peers.second_published;
  engine::ProcessHiiNotifyQueue();
}

void Reset(Peers& peers, ByteReader& in) {
  peers.firmware.machine.status_codes.clear();
  peers.firmware.machine.debug_lines.clear();
  peers.firmware.text.transcript.clear();
  peers.firmware.routing.extracted.clear();
  peers.firmware.routing.routed.clear();
  if (!peers.second_published) {
    peers.second_handle = peers.firmware.hii.Add(peers.second.PackageList(), peers.sharing.handle);
  }
  if (!peers.other_published) peers.other.Readd(MakeForms(kOtherFormSet, kStoreSize));
  if (peers.models[1].size != kStoreSize) peers.other.Update(MakeForms(kOtherFormSet, kStoreSize));
  peers.second_published = peers.other_published = true;
  peers.models = {};
  peers.write_in_route.reset();
  peers.write_in_callback.reset();
  for (size_t driver = 0; driver < 2; ++driver) {
    fake::FormDriver& peer = peers.Driver(driver);
    peer.store.assign(kStoreSize, 0);
    const ByteSpan stored = in.Bytes(std::min<size_t>(kStoreSize, in.remaining()));
    std::ranges::copy(stored, peer.store.begin());
    peer.reported.clear();
    peer.routed.clear();
    peer.calls.clear();
    peer.script.clear();
    peer.route_error = EFI_SUCCESS;
    peer.on_route = [&peers, driver](const char16_t* configuration) {
      CheckRoute(peers, driver, configuration);
      if (driver == 0 && peers.write_in_route)
        WriteThroughBrowser(peers, *std::exchange(peers.write_in_route, {}));
    };
    const uint8_t mode = in.U8();
    SetAnswers(peer, mode, in.U8(), in.U8());
  }
  peers.sharing.on_callback = [&peers](fake::FormDriver::Call& call, auto&) {
    if (call.action == EFI_BROWSER_ACTION_DEFAULT_STANDARD ||
        call.action == EFI_BROWSER_ACTION_DEFAULT_MANUFACTURING)
      return EFI_UNSUPPORTED;
    ReadThroughBrowser(peers);
    if (peers.write_in_callback) WriteThroughBrowser(peers, *std::exchange(peers.write_in_callback, {}));
    return EFI_UNSUPPORTED;
  };
}

enum class Operation : uint8_t {
  kEdit,
  kStandardDefaults,
  kManufacturingDefaults,
  kPreviousValues,
  kDiscardForm,
  kSubmitForm,
  kSave,
  kAnswers,
  kFailWrites,
  kChangeBehindTheBrowser,
  kCallBack,
  kWriteInRoute,
  kResize,
  kRemoveOrReturnOther,
  kRemoveOrReturnSecond,
  kCount,
};

constexpr const char* kOperationNames[] = {"edit",
                                           "standard defaults",
                                           "manufacturing defaults",
                                           "previous values",
                                           "discard form",
                                           "submit form",
                                           "save",
                                           "answers",
                                           "fail writes",
                                           "change behind the browser",
                                           "callback",
                                           "write in route",
                                           "resize",
                                           "remove or return other",
                                           "remove or return second"};
static_assert(std::size(kOperationNames) == size_t(Operation::kCount));

void Run(Peers& peers, ByteReader& in) {
  const auto operation = static_cast<Operation>(in.U8() % static_cast<uint8_t>(Operation::kCount));
  const Question& question = kQuestions[in.U8() % std::size(kQuestions)];
  const uint8_t a = in.U8();
  const uint8_t b = in.U8();
  fake::FormDriver& driver = peers.Driver(question.driver);
  if (Tracing()) {
    fprintf(stderr, "%s; question at %zu of driver %zu; %u, %u\n", kOperationNames[size_t(operation)],
            question.offset, question.driver, unsigned{a}, unsigned{b});
  }
  switch (operation) {
    case Operation::kEdit:
      if (IsLive(peers, question)) Edit(peers, question, a);
      break;
    case Operation::kStandardDefaults:
    case Operation::kManufacturingDefaults:
      LoadDefaults(peers, operation == Operation::kManufacturingDefaults);
      break;
    case Operation::kPreviousValues:
      for (Model& model : peers.models) model.edited.clear();
      engine::DiscardChanges();
      break;
    case Operation::kDiscardForm:
      if (IsLive(peers, question)) DiscardForm(peers, question);
      break;
    case Operation::kSubmitForm:
      if (IsLive(peers, question)) SubmitForm(peers, question);
      break;
    case Operation::kSave:
      Save(peers);
      break;
    case Operation::kAnswers:
      SetAnswers(driver, a, b, a >> 4);
      break;
    case Operation::kFailWrites:
      driver.route_error = a & 1 ? EFI_DEVICE_ERROR : EFI_SUCCESS;
      break;
    case Operation::kChangeBehindTheBrowser:
      if (b % kStoreSize < driver.store.size()) driver.store[b % kStoreSize] = a;
      break;
    case Operation::kCallBack: {
      const engine::CONTROL_RECORD* control = ControlOf(kQuestions[1]);
      if (!control) break;
      // It reads its store, and may write one byte of it back, as it read it or changed.
      if (a & 1) peers.write_in_callback = std::pair<size_t, uint8_t>(b % kStoreSize, a >> 1);
      constexpr engine::EngineAction kActions[] = {
          engine::EngineAction::kRetrieve, engine::EngineAction::kFormOpen, engine::EngineAction::kFormClose,
          engine::EngineAction::kChanging};
      engine::InvokeControlCallback(*control, control->question_id, kActions[(b >> 4) % std::size(kActions)]);
      peers.write_in_callback.reset();
      break;
    }
    case Operation::kWriteInRoute:
      peers.write_in_route = std::pair<size_t, uint8_t>(b % kStoreSize, a);
      break;
    case Operation::kResize:
      ResizeOtherStore(peers, a & 1 ? kSmallerSize : kStoreSize, b);
      break;
    case Operation::kRemoveOrReturnOther:
      RemoveOrReturnOther(peers);
      break;
    case Operation::kRemoveOrReturnSecond:
      RemoveOrReturnSecond(peers);
      break;
    default:
      break;
  }
  CheckStores(peers);
}

// What the defaults know of a store: what its driver gave when they were made, and the defaults of its
// questions. A store that has no value takes those as what it gave.
void LearnDefaults(Peers& peers, const std::array<EFI_STATUS, 2>& refusals) {
  for (size_t driver = 0; driver < 2; ++driver) {
    Model& model = peers.models[driver];
    for (const auto& [at, byte] : peers.Driver(driver).reported) model.given_for_defaults[at] = byte;
    if (refusals[driver] != EFI_NOT_FOUND) continue;
    for (const Question& question : kQuestions) {
      if (question.driver != driver || !question.standard) continue;
      model.given[question.offset].insert(*question.standard);
      model.stand_in[question.offset] = *question.standard;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Peers& peers = ThePeers();
  ByteReader in({data, size});
  Reset(peers, in);

  if (!EFI_ERROR(engine::PrepareSetupVariables())) {
    LearnDefaults(peers, {peers.sharing.read_error, peers.other.read_error});
    CheckStores(peers);
    for (size_t operations = 0; !in.AtEnd() && operations < kMostOperations; ++operations) Run(peers, in);
  }
  engine::ExitSetupEngine(EFI_SUCCESS);
  for (fake::FormDriver* driver : {&peers.sharing, &peers.other}) {
    driver->on_route = nullptr;
    driver->script.clear();
  }
  peers.sharing.on_callback = nullptr;
  fake::ReleaseFormsModel();
  return 0;
}
