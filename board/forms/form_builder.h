// Builds the HII package list of a form set, in place of a forms compiler:
//
//   FormBuilder forms({.guid = kGuid, .title = u"Board"});
//   const Store setup = forms.BufferStore(kSetupGuid, "Setup", kSetupSize);
//   forms.Form(kBootForm, u"Boot", [&] {
//     const auto fast = forms.CheckBox({.prompt = u"Fast Boot", .storage = setup.At(kFastBoot), .standard =
//     1}); forms.SuppressIf(Equals(fast, 0), [&] { forms.Ref({.prompt = u"Fast Boot Options"},
//     kFastBootForm); });
//   });
//   Publish(forms.PackageList());
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "board/forms/expression.h"
#include "board/forms/string_table.h"

namespace board {

// Adds what belongs into a scope.
using Body = std::function<void()>;

struct FormSetInfo {
  EFI_GUID guid{};
  Text title;
  Text help;
  uint16_t form_class = 0;
  uint16_t subclass = 0;
  EFI_GUID class_guid = EFI_HII_PLATFORM_SETUP_FORMSET_GUID;
  EFI_STRING_ID first_string_id = 2;  // see StringTable
};

// Where a question keeps its value. Store 0 is nowhere.
struct Storage {
  uint16_t store_id = 0;
  uint16_t offset = 0;  // in a name/value store, the string id of the name
};

struct Store {
  uint16_t id;

  Storage At(size_t offset) const { return {id, static_cast<uint16_t>(offset)}; }
};

struct Question {
  Text prompt;
  Text help;
  uint16_t id = 0;  // 0: one from kFirstAutomaticId on
  Storage storage;
  uint8_t flags = 0;  // EFI_IFR_FLAG_CALLBACK and the like
  // The defaults of a one-of, check box, numeric, date or time. The second is the first unless it is given.
  std::optional<uint64_t> standard;
  std::optional<uint64_t> manufacturing;
  Body inside;  // validation conditions, a refresh interval, further options
};

struct Option {
  Text text;
  uint64_t value = 0;
  uint8_t flags = 0;
};

struct Range {
  uint64_t minimum = 0;
  uint64_t maximum = 0;
  uint64_t step = 1;
  IfrType type = IfrType::kUint8;
  uint8_t display = EFI_IFR_DISPLAY_UINT_DEC;
};

class FormBuilder {
 public:
  static constexpr uint16_t kFirstAutomaticId = 0x4000;
  static constexpr uint16_t kStandardStore = 0;
  static constexpr uint16_t kManufacturingStore = 0x20;

  explicit FormBuilder(const FormSetInfo& info);

  StringTable& strings() { return strings_; }

  // Without an id, a store gets the next free one.
  Store BufferStore(const EFI_GUID& guid, std::string_view name, uint16_t size, uint16_t id = 0);
  Store VariableStore(const EFI_GUID& guid, std::string_view name, uint16_t size, uint32_t attributes,
                      uint16_t id = 0);
  Store NameValueStore(const EFI_GUID& guid, uint16_t id = 0);

  void Form(uint16_t id, const Text& title, const Body& body);

  void SuppressIf(const Expression& condition, const Body& body);
  void GreyOutIf(const Expression& condition, const Body& body);
  void InconsistentIf(const Expression& condition, const Text& message);
  void NoSubmitIf(const Expression& condition, const Text& message);
  void Rule(uint8_t id, const Expression& expression);

  void Subtitle(const Text& text);
  // A line of information, with a value beside it if `value` is given.
  void Label(const Text& prompt, const Text& value = {}, const Text& help = {});
  void ResetButton(const Text& prompt, const Text& help, uint16_t default_store);

  // Each returns the question's id.
  uint16_t OneOf(const Question& question, const std::vector<Option>& options,
                 IfrType type = IfrType::kUint8);
  uint16_t OrderedList(const Question& question, const std::vector<Option>& options,
                       IfrType type = IfrType::kUint8);
  uint16_t CheckBox(const Question& question);
  uint16_t Numeric(const Question& question, const Range& range);
  uint16_t String(const Question& question, uint8_t min_length, uint8_t max_length);
  uint16_t Password(const Question& question, uint16_t min_length, uint16_t max_length);
  uint16_t Date(const Question& question, uint8_t storage_kind = QF_STORAGE_TIME);
  uint16_t Time(const Question& question, uint8_t storage_kind = QF_STORAGE_TIME);
  uint16_t Action(const Question& question, const Text& configuration = {});
  uint16_t Ref(const Question& question, uint16_t form_id);
  uint16_t Ref(const Question& question, const EFI_GUID& form_set, uint16_t form_id,
               uint16_t question_id = 0);

  // For a question's scope.
  void AddOption(const Option& option, IfrType type = IfrType::kUint8);
  void Default(uint16_t default_store, IfrType type, uint64_t value);
  void Refresh(uint8_t seconds);

  // Any other opcode, with a scope if it has a body; and ready-made ones.
  void Opcode(IfrOpcode code, const ByteWriter& fields = {}, const Body& body = {});
  void Append(ByteSpan opcodes) { opcodes_.Bytes(opcodes); }

  ByteVector FormsPackage() const;
  // With the strings, under the form set's GUID.
  ByteVector PackageList() const;

 private:
  Store NewStore(uint16_t id) { return {id ? id : next_store_id_++}; }
  void Conditional(IfrOpcode code, const ByteWriter& fields, const Expression& condition, const Body& body);
  uint16_t AddQuestion(IfrOpcode code, const Question& question, const ByteWriter& fields,
                       IfrType type = IfrType::kOther, const std::vector<Option>& options = {});

  EFI_GUID guid_;
  StringTable strings_;
  ByteWriter opcodes_;
  uint16_t next_store_id_ = 1;
  uint16_t next_question_id_ = kFirstAutomaticId;
};

}  // namespace board
