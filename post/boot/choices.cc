#include "post/boot/choices.h"

#include "engine/core/driver_instance.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/strings/languages.h"
#include "post/boot/legacy_order_image.h"
#include "post/boot/option_kind.h"
#include "post/boot/option_list.h"
#include "strings/engine.h"

namespace post {
namespace {

using engine::AddSharedHiiString;
using engine::CONTROL_RECORD;
using engine::QuestionOption;

QuestionOption Choice(EFI_STRING_ID text, uint64_t value, bool is_current = false) {
  constexpr uint8_t kSixteenBitValue = 0x01;
  return {text, value, static_cast<uint8_t>(kSixteenBitValue | (is_current ? EFI_IFR_OPTION_DEFAULT : 0))};
}

void OfferWithDisabled(CONTROL_RECORD& control, std::vector<QuestionOption> choices,
                       uint16_t disabled_marker) {
  const auto text = AddSharedHiiString(control.hii_handle, engine::OwnString(STR_DISABLED));
  choices.push_back(Choice(text, disabled_marker));
  engine::CloneQuestionOpcodes(control, choices);
}

void FillOptionChoices(const OptionKind& kind, CONTROL_RECORD& control, size_t current) {
  std::vector<QuestionOption> choices;
  for (size_t i = 0; i < kind.options.size(); ++i) {
    const BOOT_OPTION& option = kind.options[i];
    if (option.IsHidden()) continue;
    const std::u16string_view name = GetBootOptionDisplayName(option);
    choices.push_back(Choice(AddSharedHiiString(control.hii_handle, name), option.number, i == current));
  }
  OfferWithDisabled(control, std::move(choices), kind.disabled_marker);
}

}  // namespace

void FillLanguageOptions(CONTROL_RECORD& control) {
  std::vector<QuestionOption> choices;
  for (engine::LANGUAGE_ENTRY& language : engine::LanguageList()) {
    language.name_token = engine::SetHiiStringAllLanguages(engine::Handles().own_hii_handle,
                                                           language.name_token, language.name);
    choices.push_back(Choice(language.name_token, choices.size()));
  }
  const auto adopt = [&control](EFI_STRING_ID id) {
    return AddSharedHiiString(engine::Handles().own_hii_handle,
                              engine::GetHiiString(control.hii_handle, id).value_or(u""));
  };
  control.prompt = adopt(control.prompt);
  control.help = adopt(control.help);
  control.hii_handle = engine::Handles().own_hii_handle;
  engine::CloneQuestionOpcodes(control, choices, control.prompt);
}

void FillBootOptionChoices(CONTROL_RECORD& control, size_t current) {
  FillOptionChoices(BootOptions(), control, current);
}

void FillDriverOptionChoices(CONTROL_RECORD& control, size_t current) {
  FillOptionChoices(DriverOptions(), control, current);
}

void FillLegacyDeviceChoices(CONTROL_RECORD& control, size_t current) {
  const BOOT_OPTION* group = CurrentLegacyGroup();
  if (!group) return;
  if (control.type == engine::ControlType::kOneOf) {
    control.offset += group->legacy_group_offset + LEGACY_DEV_ORDER_GROUP::kHeaderSize;
  }
  std::vector<QuestionOption> choices;
  for (const LEGACY_DEVICE& device : group->legacy_devices) {
    choices.push_back(Choice(AddSharedHiiString(control.hii_handle, device.name), device.bbs_index,
                             choices.size() == current));
  }
  OfferWithDisabled(control, std::move(choices), BootOptions().disabled_marker);
}

}  // namespace post
