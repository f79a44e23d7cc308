// The input is what another driver answers, call by call, while a user opens its form, changes values, saves
// and leaves. Whatever the driver answers, a byte of its store that the user did not change is written only
// with the value that the driver last gave, and the visit ends within a bounded time.
#include <chrono>
#include <cstdlib>
#include <set>

#include "engine/browser/callbacks.h"
#include "engine/browser/form_browser.h"
#include "engine/browser/setup_entry.h"
#include "engine/core/driver_instance.h"
#include "engine/data/engine_state.h"
#include "engine/ifr/parse_pass.h"
#include "engine/ifr/question.h"
#include "engine/ifr/value.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "engine/variables/save.h"
#include "tests/support/form_driver.h"
#include "uefi/protocols/form_browser2.h"
#include "uefi/text.h"

namespace {

using namespace std::chrono_literals;

constexpr EFI_GUID kFormSet = "9E0F3A58-41C7-4B0D-8E55-7D3A2B6C1F04"_guid;
constexpr uint16_t kStoreSize = 16;
// The answers that an input scripts; the driver answers the calls after them as it should.
constexpr size_t kMostAnswers = 48;
constexpr size_t kMostEdits = 4;
// A visit that waits this long on the virtual clock has hung.
constexpr auto kLongestVisit = 10min;

// A missing store is made from defaults, so the driver never says that it has none.
constexpr EFI_STATUS kStatuses[] = {
    EFI_UNSUPPORTED,   EFI_DEVICE_ERROR,    EFI_INVALID_PARAMETER, EFI_OUT_OF_RESOURCES,
    EFI_ACCESS_DENIED, EFI_WRITE_PROTECTED, EFI_BUFFER_TOO_SMALL,  EFI_ABORTED,
};
constexpr uint8_t kOftenSucceeds = 0x80;

enum class Meanwhile : uint8_t {
  kNothing,
  kChangesItsStore,  // behind the browser's back
  kSetsThroughTheBrowser,
  kGetsFromTheBrowser,
  kUpdatesItsForms,
  kRemovesItsForms,
  kAddsItsFormsAgain,
  kCount,
};

void Require(bool condition) {
  if (!condition) std::abort();
}

board::FormBuilder MakeForms() {
  board::FormBuilder forms({.guid = kFormSet, .title = u"Peer"});
  const board::Store store = forms.BufferStore(kFormSet, "Store", kStoreSize);
  forms.Form(1, u"Peer", [&] {
    forms.Numeric({.prompt = u"Byte", .storage = store.At(0)}, {.maximum = UINT8_MAX});
    forms.Numeric({.prompt = u"Word", .storage = store.At(2), .flags = EFI_IFR_FLAG_CALLBACK},
                  {.maximum = UINT16_MAX, .type = IfrType::kUint16});
    forms.CheckBox({.prompt = u"Switch", .storage = store.At(5), .flags = EFI_IFR_FLAG_CALLBACK});
    forms.OneOf({.prompt = u"Choice", .storage = store.At(6), .flags = EFI_IFR_FLAG_CALLBACK},
                {{u"One", 1}, {u"Two", 2}});
    forms.Numeric({.prompt = u"Long", .storage = store.At(8), .flags = EFI_IFR_FLAG_CALLBACK},
                  {.maximum = UINT32_MAX, .type = IfrType::kUint32});
    // Past the end of its store.
    forms.Numeric({.prompt = u"Beyond", .storage = store.At(kStoreSize - 1)},
                  {.maximum = UINT16_MAX, .type = IfrType::kUint16});
  });
  return forms;
}

struct Peer {
  fake::Firmware firmware;
  engine::EngineState engine_state;
  board::FormBuilder forms = MakeForms();
  fake::FormDriver driver{firmware, forms, ByteVector(kStoreSize)};
  bool published = true;
  // The bytes of its store that the user changed in this visit.
  std::set<size_t> edited;
};

Peer& ThePeer() {
  static Peer& peer = *[] {
    auto* made = new Peer;
    fake::StartFormsEngine(*new engine::DriverInstance);
    // The log of writes would grow with every input.
    made->firmware.variables.FailWrites(u"DynamicPageCount");
    return made;
  }();
  return peer;
}

// The driver, inside one of its calls.
std::function<void()> Act(Peer& peer, ByteReader& in) {
  const auto act = static_cast<Meanwhile>(in.U8() % static_cast<uint8_t>(Meanwhile::kCount));
  const size_t at = in.U8() % kStoreSize;
  const uint8_t value = in.U8();
  switch (act) {
    case Meanwhile::kChangesItsStore:
      return [&peer, at, value] { peer.driver.store[at] = value; };
    case Meanwhile::kSetsThroughTheBrowser:
      return [&peer, at, value] {
        std::u16string block = u"OFFSET=" + uefi::ToHex(at, 1) + u"&WIDTH=1&VALUE=" + uefi::ToHex(value, 2);
        size_t size = (block.size() + 1) * sizeof(char16_t);
        const EFI_STATUS status = engine::FormBrowser().BrowserCallback(
            &engine::FormBrowser(), &size, block.data(), false, &kFormSet, u"Store");
        // What it sets is an edit, as the user's are.
        if (!EFI_ERROR(status)) peer.edited.insert(at);
      };
    case Meanwhile::kGetsFromTheBrowser:
      return [] {
        std::u16string text(kStoreSize * 8, u'\0');
        size_t size = text.size() * sizeof(char16_t);
        engine::FormBrowser().BrowserCallback(&engine::FormBrowser(), &size, text.data(), true, &kFormSet,
                                              u"Store");
      };
    case Meanwhile::kUpdatesItsForms:
      return [&peer] {
        if (peer.published) peer.driver.Update(peer.forms);
      };
    case Meanwhile::kRemovesItsForms:
      return [&peer] {
        if (peer.published) peer.driver.Remove();
        peer.published = false;
      };
    case Meanwhile::kAddsItsFormsAgain:
      return [&peer] {
        if (!peer.published) peer.driver.Readd(peer.forms);
        peer.published = true;
      };
    default:
      return {};
  }
}

fake::FormDriver::Answer ReadAnswer(Peer& peer, ByteReader& in) {
  fake::FormDriver::Answer answer;
  const uint8_t status = in.U8();
  if (status >= kOftenSucceeds) answer.status = kStatuses[status % std::size(kStatuses)];
  const uint8_t shape = in.U8();
  answer.lower_case = shape & 1;
  answer.request = (shape >> 1) % (EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD + 1);
  for (size_t blocks = (shape >> 5) % 3; blocks > 0; --blocks) {
    const size_t offset = in.U8() % kStoreSize;
    answer.blocks.emplace_back(offset, 1 + in.U8() % (kStoreSize - offset));
  }
  answer.meanwhile = Act(peer, in);
  return answer;
}

void CheckWrite(const Peer& peer, const char16_t* configuration) {
  if (std::u16string_view(configuration).find(u"&OFFSET=") == std::u16string_view::npos) return;
  for (const auto& [at, byte] : peer.driver.BytesIn(configuration)) {
    if (peer.edited.contains(at)) continue;
    const auto reported = peer.driver.reported.find(at);
    Require(reported != peer.driver.reported.end() && reported->second == byte);
  }
}

// As the user does: the old value is kept, the new one cached, and the driver is told.
void EditOne(Peer& peer, ByteReader& in) {
  const engine::PAGE_RECORD* page = engine::FindPageOfForm(kFormSet, 1);
  if (!page || page->controls.empty()) return;
  const engine::CONTROL_RECORD& control = *page->controls[in.U8() % page->controls.size()];
  if (!engine::ReadQuestionValue(control)) return;
  engine::SaveControlOldValue(&control);
  if (EFI_ERROR(engine::WriteQuestionValue(control, in.U32()))) return;
  const size_t end = control.offset + engine::GetControlStorageWidth(control);
  for (size_t at = control.offset; at < end; ++at) peer.edited.insert(at);
  engine::InvokeControlCallback(control, control.question_id, engine::EngineAction::kChanging);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Peer& peer = ThePeer();
  // The traces of a long run would fill the memory.
  peer.firmware.machine.status_codes.clear();
  peer.firmware.machine.debug_lines.clear();
  peer.firmware.text.transcript.clear();
  peer.firmware.routing.extracted.clear();
  peer.firmware.routing.routed.clear();
  if (!peer.published) peer.driver.Readd(peer.forms);
  peer.published = true;
  peer.edited.clear();
  peer.driver.reported.clear();
  peer.driver.routed.clear();
  peer.driver.calls.clear();
  peer.driver.script.clear();
  peer.driver.on_route = [&peer](const char16_t* configuration) { CheckWrite(peer, configuration); };

  ByteReader in({data, size});
  const ByteSpan stored = in.Bytes(std::min<size_t>(kStoreSize, in.remaining()));
  std::ranges::copy(stored, peer.driver.store.begin());
  const size_t edits = in.U8() % (kMostEdits + 1);
  while (!in.AtEnd() && peer.driver.script.size() < kMostAnswers) {
    peer.driver.script.push_back(ReadAnswer(peer, in));
  }

  const auto start = peer.firmware.processor.now();
  if (!EFI_ERROR(engine::PrepareSetupVariables())) {
    ByteReader choices({data, std::min<size_t>(size, kStoreSize)});
    for (size_t edit = 0; edit < edits; ++edit) EditOne(peer, choices);
    engine::SaveAllVariables();
  }
  engine::ExitSetupEngine(EFI_SUCCESS);
  Require(peer.firmware.processor.now() - start < kLongestVisit);

  peer.driver.script.clear();
  fake::ReleaseFormsModel();
  return 0;
}
