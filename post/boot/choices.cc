#include "post/boot/choices.h"

#include "engine/core/globals.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "post/boot/legacy_order_image.h"
#include "post/boot/option_kind.h"
#include "post/boot/option_list.h"
#include "strings/engine.h"

namespace post {
namespace {

using engine::AddHiiStringAllLanguages;
using engine::CONTROL_RECORD;
using engine::QuestionOption;

// A string cannot be taken out of a package again, and every position of an order lists every
// option. So the names are added once, and their ids reused.
class NameTokens {
 public:
  EFI_STRING_ID Get(EFI_HII_HANDLE handle, size_t index, std::u16string_view name) {
    if (std::exchange(handle_, handle) != handle) tokens_.clear();
    if (index >= tokens_.size()) tokens_.resize(index + 1, engine::kNoString);

    // After an edit the old texts are still wanted, for the list of changes.
    EFI_STRING_ID& token = tokens_[index];
    if (token == engine::kNoString || engine::ValueChanged) {
      token = AddHiiStringAllLanguages(handle, name);
    } else if (engine::GetHiiString(handle, token) != name) {
      token = engine::SetHiiStringAllLanguages(handle, token, name);
    }
    return token;
  }

 private:
  EFI_HII_HANDLE handle_ = nullptr;
  std::vector<EFI_STRING_ID> tokens_;
};

NameTokens boot_tokens;
NameTokens driver_tokens;

QuestionOption Choice(EFI_STRING_ID text, uint64_t value, bool is_current = false) {
  constexpr uint8_t kSixteenBitValue = 0x01;
  return {text, value, static_cast<uint8_t>(kSixteenBitValue | (is_current ? EFI_IFR_OPTION_DEFAULT : 0))};
}

void OfferWithDisabled(CONTROL_RECORD& control, std::vector<QuestionOption> choices,
                       uint16_t disabled_marker) {
  const auto text = AddHiiStringAllLanguages(control.hii_handle, engine::OwnString(STR_DISABLED));
  choices.push_back(Choice(text, disabled_marker));
  engine::CloneQuestionOpcodes(control, choices);
}

void FillOptionChoices(const OptionKind& kind, NameTokens& tokens, CONTROL_RECORD& control, size_t current) {
  std::vector<QuestionOption> choices;
  for (size_t i = 0; i < kind.options.size(); ++i) {
    const BOOT_OPTION& option = kind.options[i];
    if (option.IsHidden()) continue;
    const std::u16string_view name = GetBootOptionDisplayName(option);
    choices.push_back(Choice(tokens.Get(control.hii_handle, i, name), option.number, i == current));
  }
  OfferWithDisabled(control, std::move(choices), kind.disabled_marker);
}

}  // namespace

void FillLanguageOptions(CONTROL_RECORD& control) {
  std::vector<QuestionOption> choices;
  for (engine::LANGUAGE_ENTRY& language : engine::LanguageList) {
    language.name_token =
        engine::SetHiiStringAllLanguages(engine::OwnHiiHandle, language.name_token, language.name);
    choices.push_back(Choice(language.name_token, choices.size()));
  }
  const auto adopt = [&control](EFI_STRING_ID id) {
    return AddHiiStringAllLanguages(engine::OwnHiiHandle,
                                    engine::GetHiiString(control.hii_handle, id).value_or(u""));
  };
  control.prompt = adopt(control.prompt);
  control.help = adopt(control.help);
  control.hii_handle = engine::OwnHiiHandle;
  engine::CloneQuestionOpcodes(control, choices, control.prompt);
}

void FillBootOptionChoices(CONTROL_RECORD& control, size_t current) {
  FillOptionChoices(kBootOptions, boot_tokens, control, current);
}

void FillDriverOptionChoices(CONTROL_RECORD& control, size_t current) {
  FillOptionChoices(kDriverOptions, driver_tokens, control, current);
}

void FillLegacyDeviceChoices(CONTROL_RECORD& control, size_t current) {
  const BOOT_OPTION* group = CurrentLegacyGroup();
  if (!group) return;
  if (control.type == engine::ControlType::kOneOf) {
    control.offset += group->legacy_group_offset + LEGACY_DEV_ORDER_GROUP::kHeaderSize;
  }
  std::vector<QuestionOption> choices;
  for (const LEGACY_DEVICE& device : group->legacy_devices) {
    choices.push_back(Choice(AddHiiStringAllLanguages(control.hii_handle, device.name), device.bbs_index,
                             choices.size() == current));
  }
  OfferWithDisabled(control, std::move(choices), DisabledBootMarker);
}

}  // namespace post
