#include "board/forms/menu.h"

#include "uefi/platform/board_forms.h"
#include "uefi/text.h"

namespace board {
namespace {

// Setup flags the store with this id when its settings are to be applied.
constexpr uint16_t kOverclockingStoreId = 0xF017;

// The argument that makes a special control a list.
constexpr uint16_t kWholeList = 0xFFFF;

constexpr uint16_t kUserAccess = 1;

// A condition can only test a question, so the variables that setup publishes each have a hidden one.
uint16_t HiddenQuestionOf(StoreName store) {
  constexpr uint16_t kFirstHiddenQuestion = 0x100;
  return kFirstHiddenQuestion + static_cast<uint16_t>(store);
}

std::vector<Option> OptionsOf(std::initializer_list<Choice> choices) {
  std::vector<Option> options;
  for (const Choice& choice : choices) options.push_back({choice.text, choice.value});
  return options;
}

Store Declare(FormBuilder& forms, StoreName store) {
  const StoreInfo& info = InfoOf(store);
  const std::string name = uefi::ToAscii(info.name);
  // "Setup" goes through the board's ConfigAccess, which passes the SATA mode on to the chipset.
  if (store == StoreName::kSetup) return forms.BufferStore(info.guid, name, info.size);
  const uint16_t id = store == StoreName::kOverclocking ? kOverclockingStoreId : 0;
  return forms.VariableStore(info.guid, name, info.size, info.attributes, id);
}

}  // namespace

Menu::Menu(FormBuilder& forms) : forms_(forms) {
  for (size_t i = 0; i < kStoreCount; ++i) stores_[i] = Declare(forms, static_cast<StoreName>(i));
}

void Menu::Write(const Page& tabs) {
  forms_.Form(board_form::kRoot, u"Setup", [&] {
    forms_.SuppressIf(Always(), [this] { AddHiddenQuestions(); });
    tabs(*this);
  });
  for (size_t i = 0; i < pending_.size(); ++i) {
    const PendingForm form = std::move(pending_[i]);
    current_form_ = form.id;
    forms_.Form(form.id, form.title, [&] { form.page(*this); });
  }
}

void Menu::AddHiddenQuestions() {
  const auto add = [this](StoreName store, IfrType type) {
    forms_.Numeric({.id = HiddenQuestionOf(store), .storage = StorageOf({store})},
                   {.maximum = UINT16_MAX, .type = type});
  };
  add(StoreName::kSystemAccess, IfrType::kUint8);
  add(StoreName::kDriveSecurity, IfrType::kUint16);
  for (auto i = static_cast<size_t>(StoreName::kBootOptions); i < kStoreCount; ++i) {
    add(static_cast<StoreName>(i), IfrType::kUint16);
  }
}

Storage Menu::StorageOf(Field field) const {
  return stores_[static_cast<size_t>(field.store)].At(field.offset);
}

void Menu::SubMenu(uint16_t form_id, Words title, const char16_t* help, Page page) {
  forms_.Ref({.prompt = title, .help = help}, form_id);
  pending_.push_back({form_id, title, std::move(page)});
}

void Menu::SetDefault(Field field, Default initial, IfrType type) {
  standard_.Set(field, BytesOf(initial.standard).first(GetTypeWidth(type)));
  manufacturing_.Set(field, BytesOf(initial.manufacturing).first(GetTypeWidth(type)));
}

uint16_t Menu::Add(const Setting& setting, IfrType type, const std::function<uint16_t(Question)>& write) {
  Question question = {.prompt = setting.prompt,
                       .help = setting.help,
                       .id = setting.id,
                       .storage = StorageOf(setting.field),
                       .flags = EFI_IFR_FLAG_RESET_REQUIRED};
  if (type != IfrType::kOther) {
    SetDefault(setting.field, setting.initial, type);
    question.standard = setting.initial.standard;
    question.manufacturing = setting.initial.manufacturing;
  }
  uint16_t id = 0;
  ForAdministrator([&] { id = write(std::move(question)); });
  return id;
}

uint16_t Menu::Switch(const Setting& setting) {
  return OneOf(setting, {{u"Disabled", kOff}, {u"Enabled", kOn}});
}

uint16_t Menu::Tick(const Setting& setting) {
  return Add(setting, IfrType::kBoolean, [&](const Question& question) { return forms_.CheckBox(question); });
}

uint16_t Menu::OneOf(const Setting& setting, std::initializer_list<Choice> choices) {
  return OneOf(setting, OptionsOf(choices), IfrType::kUint8);
}

uint16_t Menu::OneOf(const Setting& setting, const std::vector<Option>& options, IfrType type) {
  return Add(setting, type, [&](const Question& question) { return forms_.OneOf(question, options, type); });
}

uint16_t Menu::Number(const Setting& setting, const Range& range, const Body& rules) {
  return Add(setting, range.type, [&](Question question) {
    question.inside = rules;
    return forms_.Numeric(question, range);
  });
}

uint16_t Menu::Name(Words prompt, Field field, std::u16string_view initial, uint8_t max_length,
                    const char16_t* help) {
  for (DefaultValues* defaults : {&standard_, &manufacturing_}) defaults->Set(field, ElementBytes(initial));
  return Add({prompt, field, 0, help}, IfrType::kOther,
             [&](const Question& question) { return forms_.String(question, 1, max_length); });
}

uint16_t Menu::Order(Words prompt, Field field, std::initializer_list<Choice> choices, const char16_t* help) {
  for (Field place = field; const Choice& choice : choices) {
    Preset(place, choice.value);
    ++place.offset;
  }
  return Add({prompt, field, 0, help}, IfrType::kOther,
             [&](const Question& question) { return forms_.OrderedList(question, OptionsOf(choices)); });
}

uint16_t Menu::Status(Words prompt, Field field, std::initializer_list<Choice> choices, IfrType type) {
  return forms_.OneOf({.prompt = prompt, .storage = StorageOf(field), .flags = EFI_IFR_FLAG_READ_ONLY},
                      OptionsOf(choices), type);
}

void Menu::ForAdministrator(const Body& body) {
  forms_.GreyOutIf(Equals(HiddenQuestionOf(StoreName::kSystemAccess), kUserAccess), body);
}

// Not by `Equals`, which would make the controls under the condition special.
Expression Menu::Count(StoreName store) const { return ValueOf(HiddenQuestionOf(store)); }

// The condition is there only to be recognised, so it is made never to hold.
void Menu::Mark(StoreName kind, uint16_t argument, const Body& body) {
  forms_.SuppressIf(Equals(HiddenQuestionOf(kind), argument) && !Always(), body);
}

void Menu::ForEach(StoreName list, const Body& body) { Mark(list, kWholeList, body); }

void Menu::LinkEach(StoreName list, const char16_t* help, uint16_t form_id, Words title, Page page) {
  ForEach(list, [&] {
    if (page) return SubMenu(form_id, title, help, page);
    forms_.Ref({.prompt = title, .help = help}, current_form_);
  });
}

void Menu::Command(Words prompt, StoreName kind, uint16_t argument, const char16_t* help) {
  Mark(kind, argument, [&] { forms_.Ref({.prompt = prompt, .help = help}, current_form_); });
}

void Menu::Command(Words prompt, SetupAction action, const char16_t* help) {
  Command(prompt, StoreName::kSetupAction, static_cast<uint16_t>(action), help);
}

}  // namespace board
