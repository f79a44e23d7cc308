// The words in which the board's tabs are written. A setting is said once, and its row, its IFR defaults and
// its bytes in the default images all follow from that:
//
//   const auto fast = menu.Switch({u"Fast Boot", Setup(kFastBoot), kOn, u"Skips the devices not needed."});
//   menu.ShowIf(Equals(fast, kOn), [&] { menu.SubMenu(kFastBootForm, u"Options", u"...", FastBootOptions);
//   });
#pragma once

#include <span>

#include "board/forms/form_builder.h"
#include "board/forms/stores.h"

namespace board {

inline constexpr uint16_t kOff = 0;
inline constexpr uint16_t kOn = 1;
inline constexpr uint16_t kAuto = 0;

// A text in a table. Setup knows some prompts by their string id: `{6887, u"CPU Core Voltage"}`.
struct Words {
  constexpr Words(const char16_t* text) : text(text) {}
  constexpr Words(EFI_STRING_ID id, const char16_t* text) : text(text), id(id) {}
  Words(const std::u16string& text) : text(text.c_str()) {}
  operator Text() const { return {id, text}; }

  const char16_t* text;
  EFI_STRING_ID id = 0;
};

struct Default {
  constexpr Default(uint32_t value) : standard(value), manufacturing(value) {}
  constexpr Default(uint32_t standard, uint32_t manufacturing)
      : standard(standard), manufacturing(manufacturing) {}

  uint32_t standard;
  uint32_t manufacturing;
};

struct Setting {
  Words prompt;
  Field field;
  Default initial;
  const char16_t* help;
  uint16_t id = 0;  // for a question that others know by its id
};

struct Choice {
  Words text;
  uint32_t value;
};

// The actions of the graphical setup that a row can start.
enum class SetupAction : uint16_t {
  kExitWithoutSaving = 0x02,
  kSaveChanges = 0x03,
  kDiscardChanges = 0x04,
  kLoadDefaults = 0x05,
  kSaveUserDefaults = 0x06,
  kRestoreUserDefaults = 0x07,
  kSaveAndReset = 0x09,
  kFlashUtility = 0x27,
  kSecureErase = 0x28,
};

class Menu {
 public:
  using Page = std::function<void(Menu&)>;

  // Declares the stores.
  explicit Menu(FormBuilder& forms);

  // Writes the first form, which `tabs` fills with a SubMenu for each tab, and then every form below it.
  void Write(const Page& tabs);

  FormBuilder& forms() { return forms_; }
  const DefaultValues& standard() const { return standard_; }
  const DefaultValues& manufacturing() const { return manufacturing_; }
  Storage StorageOf(Field field) const;

  void Heading(const char16_t* text) { forms_.Subtitle(text); }
  void Separator() { forms_.Label(u":--:"); }
  void Fact(Words prompt, Words value) { forms_.Label(prompt, value); }

  // A row that leads to a form, and that form.
  void SubMenu(uint16_t form_id, Words title, const char16_t* help, Page page);

  // Settings. Only the administrator may change one, and the change takes a reset. Each returns its id.
  uint16_t Switch(const Setting& setting);
  uint16_t Tick(const Setting& setting);
  uint16_t OneOf(const Setting& setting, std::initializer_list<Choice> choices);
  uint16_t OneOf(const Setting& setting, const std::vector<Option>& options, IfrType type);
  uint16_t Number(const Setting& setting, const Range& range, const Body& rules = {});
  uint16_t Name(Words prompt, Field field, std::u16string_view initial, uint8_t max_length,
                const char16_t* help);
  // The choices are in their default order.
  uint16_t Order(Words prompt, Field field, std::initializer_list<Choice> choices, const char16_t* help);

  // A default for a byte that has no row.
  void Preset(Field field, uint8_t value) { SetDefault(field, value, IfrType::kUint8); }
  // A row that shows a value and cannot be edited.
  uint16_t Status(Words prompt, Field field, std::initializer_list<Choice> choices,
                  IfrType type = IfrType::kUint8);

  void ShowIf(const Expression& condition, const Body& body) { forms_.SuppressIf(!condition, body); }
  void EnableIf(const Expression& condition, const Body& body) { forms_.GreyOutIf(!condition, body); }
  void ForAdministrator(const Body& body);

  // The first word of one of setup's variables: how many of something there are.
  Expression Count(StoreName store) const;
  // Setup repeats the one control of `body` for each thing that `list` counts, and fills in its texts.
  void ForEach(StoreName list, const Body& body);
  // A row for each of them that leads to a form, and that form; without one, setup decides what happens.
  void LinkEach(StoreName list, const char16_t* help, uint16_t form_id = 0, Words title = u"",
                Page page = {});

  // A row that has setup do something; `kind` and `argument` say what.
  void Command(Words prompt, StoreName kind, uint16_t argument, const char16_t* help);
  void Command(Words prompt, SetupAction action, const char16_t* help);

 private:
  struct PendingForm {
    uint16_t id;
    Text title;
    Page page;
  };

  void AddHiddenQuestions();
  void Mark(StoreName kind, uint16_t argument, const Body& body);
  void SetDefault(Field field, Default initial, IfrType type);
  uint16_t Add(const Setting& setting, IfrType type, const std::function<uint16_t(Question)>& write);

  FormBuilder& forms_;
  std::array<Store, kStoreCount> stores_{};
  DefaultValues standard_;
  DefaultValues manufacturing_;
  std::vector<PendingForm> pending_;  // forms do not nest, so each waits for those in front of it
  uint16_t current_form_ = 0;
};

}  // namespace board
