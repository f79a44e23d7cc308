// Another driver that publishes a form set and keeps its values, and a fixture that runs the engine alone.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "board/forms/form_builder.h"
#include "engine/core/driver_instance.h"
#include "engine/data/model.h"
#include "tests/support/firmware_test.h"
#include "uefi/protocols/hii_config_access.h"

namespace fake {

class FormDriver : public EFI_HII_CONFIG_ACCESS_PROTOCOL {
 public:
  struct Call {
    EFI_BROWSER_ACTION action;
    EFI_QUESTION_ID question;
    uint8_t type;
    EFI_IFR_TYPE_VALUE value;
  };

  // What one call answers. A scripted call runs `meanwhile` first, as a driver may call back into the
  // browser, change its forms or its store from inside any call.
  struct Answer {
    EFI_STATUS status = EFI_SUCCESS;
    // ExtractConfig of its buffer store: the {offset, width} blocks that it answers for, whatever was asked.
    // Empty for those asked.
    std::vector<std::pair<size_t, size_t>> blocks;
    // ExtractConfig: its digits in lower case.
    bool lower_case = false;
    // Callback: the action that it asks the browser for.
    EFI_BROWSER_ACTION_REQUEST request = EFI_BROWSER_ACTION_REQUEST_NONE;
    std::function<void()> meanwhile;
  };

  // Publishes the forms, on a handle with a device path of its own.
  FormDriver(Firmware& firmware, const board::FormBuilder& forms, ByteVector stored = {});

  void Update(const board::FormBuilder& forms);
  void Remove();
  // Publishes the forms again after Remove, under a new HII handle.
  void Readd(const board::FormBuilder& forms);

  // The bytes that a configuration of its buffer store gives, by offset.
  std::map<size_t, uint8_t> BytesIn(const char16_t* configuration) const;

  EFI_HANDLE handle;
  EFI_HII_HANDLE hii_handle;

  // The bytes of its one buffer store, and the digits of its name/value stores' values.
  ByteVector store;
  std::map<std::u16string, std::u16string> values;

  // It answers neither ExtractConfig nor RouteConfig.
  bool disowns_store = false;
  // What it answers ExtractConfig of its buffer store with, while that is an error.
  EFI_STATUS read_error = EFI_SUCCESS;
  // When not empty, it answers for these {offset, width} blocks of its buffer store alone, whatever was
  // asked.
  std::vector<std::pair<size_t, size_t>> answered_blocks;
  // Every configuration that it was handed.
  std::vector<std::u16string> routed;
  // Runs at each ExtractConfig, before it is answered.
  std::function<void()> on_extract;

  // What it answers RouteConfig with, while that is an error.
  EFI_STATUS route_error = EFI_SUCCESS;
  // Runs at each RouteConfig, before it is answered.
  std::function<void(const char16_t*)> on_route;

  // Each call, of any kind, takes the next answer from here in place of the knobs above and below. When it
  // has run out, the driver answers as they say.
  std::deque<Answer> script;
  // The bytes of its buffer store, by offset, that the browser last had from it: that it answered, or that it
  // was given and took.
  std::map<size_t, uint8_t> reported;

  std::vector<Call> calls;
  // May change the call's value. Without it, every callback is answered with EFI_UNSUPPORTED.
  std::function<EFI_STATUS(Call&, EFI_BROWSER_ACTION_REQUEST&)> on_callback;

 private:
  EFI_STATUS Extract(const char16_t* request, const char16_t** progress, char16_t** results);
  EFI_STATUS Route(const char16_t* configuration, const char16_t** progress);
  std::optional<Answer> NextAnswer();
  EFI_STATUS CallBack(EFI_BROWSER_ACTION action, EFI_QUESTION_ID question, uint8_t type,
                      EFI_IFR_TYPE_VALUE* value, EFI_BROWSER_ACTION_REQUEST* request);

  Firmware& firmware_;
};

// Gives the engine its protocols, strings and compiled setup data, without starting the rest of the driver.
void StartFormsEngine(engine::DriverInstance& driver_instance);
// Leaves the engine with no forms and no cached values, as the next run of a fuzzer must find it.
void ReleaseFormsModel();

}  // namespace fake

class FormsTest : public FirmwareTest {
 protected:
  static constexpr EFI_GUID kTestFormSet = "11111111-2222-3333-4444-555555555555"_guid;
  static constexpr uint16_t kStoreSize = 64;

  FormsTest() { fake::StartFormsEngine(driver_instance); }

  // Publishes a form set that lives as long as the test. Its store starts as zeros.
  fake::FormDriver& Publish(const board::FormBuilder& form_set);
  // Parses all form sets and builds the variable caches, as before setup.
  static void Prepare();
  // Both, for `forms` with one form.
  fake::FormDriver& Show(const board::Body& form);

  // The first live control with that prompt, or page with that form id.
  static engine::CONTROL_RECORD& Control(std::u16string_view prompt);
  static engine::PAGE_RECORD& Page(uint16_t form_id, const EFI_GUID& form_set = kTestFormSet);

  // A question's cached value.
  static uint64_t Value(std::u16string_view prompt);
  static void Edit(std::u16string_view prompt, uint64_t value);

  board::FormBuilder forms{{.guid = kTestFormSet, .title = u"Test Forms"}};
  const board::Store store = forms.BufferStore(kTestFormSet, "Store", kStoreSize);

 private:
  std::vector<std::unique_ptr<fake::FormDriver>> drivers_;
};
