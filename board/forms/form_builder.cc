#include "board/forms/form_builder.h"

#include <algorithm>

#include "uefi/protocols/hii_database.h"

namespace board {
namespace {

using enum IfrOpcode;

// Marks the GUID opcodes that give a form set its class and subclass.
constexpr EFI_GUID kExtendedOpcodeGuid = "0F0B1735-87A0-4193-B266-538C38AF48CE"_guid;

ByteSpan TypedBytes(const uint64_t& value, IfrType type) { return BytesOf(value).first(GetTypeWidth(type)); }

ByteWriter RangeFields(const Range& range) {
  ByteWriter fields;
  fields.U8(static_cast<uint8_t>(range.type) | range.display);
  for (const uint64_t& value : {range.minimum, range.maximum, range.step})
    fields.Bytes(TypedBytes(value, range.type));
  return fields;
}

}  // namespace

FormBuilder::FormBuilder(const FormSetInfo& info) : guid_(info.guid), strings_(info.first_string_id) {
  constexpr uint8_t kClassGuidCount = 1;
  ByteWriter fields;
  fields.Guid(info.guid).U16(strings_.Add(info.title)).U16(strings_.Add(info.help));
  Append(
      MakeOpcode(kFormSet, fields.U8(kClassGuidCount).Guid(info.class_guid).bytes(), /*opens_scope=*/true));

  Opcode(kGuid, ByteWriter().Guid(kExtendedOpcodeGuid).U8(EFI_IFR_EXTEND_OP_CLASS).U16(info.form_class));
  Opcode(kGuid, ByteWriter().Guid(kExtendedOpcodeGuid).U8(EFI_IFR_EXTEND_OP_SUBCLASS).U16(info.subclass));
  Opcode(kDefaultStore, ByteWriter().U16(strings_.Add(u"Standard Defaults")).U16(kStandardStore));
  Opcode(kDefaultStore, ByteWriter().U16(strings_.Add(u"Manufacturing Defaults")).U16(kManufacturingStore));
}

Store FormBuilder::BufferStore(const EFI_GUID& guid, std::string_view name, uint16_t size, uint16_t id) {
  const Store store = NewStore(id);
  Opcode(kVarStore, ByteWriter().Guid(guid).U16(store.id).U16(size).AsciiString(name));
  return store;
}

Store FormBuilder::VariableStore(const EFI_GUID& guid, std::string_view name, uint16_t size,
                                 uint32_t attributes, uint16_t id) {
  const Store store = NewStore(id);
  Opcode(kVarStoreEfi, ByteWriter().U16(store.id).Guid(guid).U32(attributes).U16(size).AsciiString(name));
  return store;
}

Store FormBuilder::NameValueStore(const EFI_GUID& guid, uint16_t id) {
  const Store store = NewStore(id);
  Opcode(kVarStoreNameValue, ByteWriter().U16(store.id).Guid(guid));
  return store;
}

void FormBuilder::Form(uint16_t id, const Text& title, const Body& body) {
  Opcode(
      kForm, ByteWriter().U16(id).U16(strings_.Add(title)), body ? body : [] {});
}

void FormBuilder::SuppressIf(const Expression& condition, const Body& body) {
  Conditional(kSuppressIf, {}, condition, body);
}

void FormBuilder::GreyOutIf(const Expression& condition, const Body& body) {
  Conditional(kGrayOutIf, {}, condition, body);
}

void FormBuilder::InconsistentIf(const Expression& condition, const Text& message) {
  Conditional(kInconsistentIf, ByteWriter().U16(strings_.Add(message)), condition, {});
}

void FormBuilder::NoSubmitIf(const Expression& condition, const Text& message) {
  Conditional(kNoSubmitIf, ByteWriter().U16(strings_.Add(message)), condition, {});
}

void FormBuilder::Rule(uint8_t id, const Expression& expression) {
  Conditional(kRule, ByteWriter().U8(id), expression, {});
}

void FormBuilder::Subtitle(const Text& text) {
  Opcode(kSubtitle, ByteWriter().U16(strings_.Add(text)).U16(0).U8(0));
}

void FormBuilder::Label(const Text& prompt, const Text& value, const Text& help) {
  const EFI_STRING_ID value_id = value.fixed_id || !value.english.empty() ? strings_.Add(value) : 0;
  Opcode(kText, ByteWriter().U16(strings_.Add(prompt)).U16(strings_.Add(help)).U16(value_id));
}

void FormBuilder::ResetButton(const Text& prompt, const Text& help, uint16_t default_store) {
  Opcode(kResetButton, ByteWriter().U16(strings_.Add(prompt)).U16(strings_.Add(help)).U16(default_store));
}

uint16_t FormBuilder::OneOf(const Question& question, const std::vector<Option>& options, IfrType type) {
  Range range{.minimum = options.empty() ? 0 : options.front().value, .step = 0, .type = type};
  for (const Option& option : options) {
    range.minimum = std::min(range.minimum, option.value);
    range.maximum = std::max(range.maximum, option.value);
  }
  return AddQuestion(kOneOf, question, RangeFields(range), type, options);
}

uint16_t FormBuilder::OrderedList(const Question& question, const std::vector<Option>& options,
                                  IfrType type) {
  return AddQuestion(kOrderedList, question, ByteWriter().U8(options.size()).U8(0), type, options);
}

uint16_t FormBuilder::CheckBox(const Question& question) {
  return AddQuestion(kCheckBox, question, ByteWriter().U8(0), IfrType::kBoolean);
}

uint16_t FormBuilder::Numeric(const Question& question, const Range& range) {
  return AddQuestion(kNumeric, question, RangeFields(range), range.type);
}

uint16_t FormBuilder::String(const Question& question, uint8_t min_length, uint8_t max_length) {
  return AddQuestion(kString, question, ByteWriter().U8(min_length).U8(max_length).U8(0));
}

uint16_t FormBuilder::Password(const Question& question, uint16_t min_length, uint16_t max_length) {
  return AddQuestion(kPassword, question, ByteWriter().U16(min_length).U16(max_length));
}

uint16_t FormBuilder::Date(const Question& question, uint8_t storage_kind) {
  return AddQuestion(kDate, question, ByteWriter().U8(storage_kind), IfrType::kDate);
}

uint16_t FormBuilder::Time(const Question& question, uint8_t storage_kind) {
  return AddQuestion(kTime, question, ByteWriter().U8(storage_kind), IfrType::kTime);
}

uint16_t FormBuilder::Action(const Question& question, const Text& configuration) {
  return AddQuestion(kAction, question,
                     ByteWriter().U16(configuration.english.empty() ? 0 : strings_.Add(configuration)));
}

uint16_t FormBuilder::Ref(const Question& question, uint16_t form_id) {
  return AddQuestion(kRef, question, ByteWriter().U16(form_id));
}

uint16_t FormBuilder::Ref(const Question& question, const EFI_GUID& form_set, uint16_t form_id,
                          uint16_t question_id) {
  return AddQuestion(kRef, question, ByteWriter().U16(form_id).U16(question_id).Guid(form_set));
}

void FormBuilder::AddOption(const Option& option, IfrType type) {
  Opcode(kOneOfOption, ByteWriter()
                           .U16(strings_.Add(option.text))
                           .U8(option.flags)
                           .Write(type)
                           .Bytes(TypedBytes(option.value, type)));
}

void FormBuilder::Default(uint16_t default_store, IfrType type, uint64_t value) {
  Opcode(kDefault, ByteWriter().U16(default_store).Write(type).Bytes(TypedBytes(value, type)));
}

void FormBuilder::Refresh(uint8_t seconds) { Opcode(kRefresh, ByteWriter().U8(seconds)); }

void FormBuilder::Opcode(IfrOpcode code, const ByteWriter& fields, const Body& body) {
  Append(MakeOpcode(code, fields.bytes(), body != nullptr));
  if (!body) return;
  body();
  Append(MakeOpcode(kEnd));
}

ByteVector FormBuilder::FormsPackage() const {
  return MakePackage(EFI_HII_PACKAGE_FORMS, ByteWriter(opcodes_).Bytes(MakeOpcode(kEnd)).bytes());
}

ByteVector FormBuilder::PackageList() const {
  return MakePackageList(guid_, ByteWriter().Bytes(FormsPackage()).Bytes(strings_.Packages()).bytes());
}

void FormBuilder::Conditional(IfrOpcode code, const ByteWriter& fields, const Expression& condition,
                              const Body& body) {
  Opcode(code, fields, [&] {
    Append(condition.Opcodes());
    if (body) body();
  });
}

uint16_t FormBuilder::AddQuestion(IfrOpcode code, const Question& question, const ByteWriter& fields,
                                  IfrType type, const std::vector<Option>& options) {
  const uint16_t id = question.id ? question.id : next_question_id_++;
  ByteWriter header;
  header.U16(strings_.Add(question.prompt)).U16(strings_.Add(question.help)).U16(id);
  header.U16(question.storage.store_id).U16(question.storage.offset).U8(question.flags);

  const auto manufacturing = question.manufacturing ? question.manufacturing : question.standard;
  const Body scope = [&] {
    for (const Option& option : options) AddOption(option, type);
    if (question.standard) Default(kStandardStore, type, *question.standard);
    if (manufacturing) Default(kManufacturingStore, type, *manufacturing);
    if (question.inside) question.inside();
  };
  const bool has_scope = !options.empty() || manufacturing || question.inside;
  Opcode(code, header.Bytes(fields.bytes()), has_scope ? scope : nullptr);
  return id;
}

}  // namespace board
