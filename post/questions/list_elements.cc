// The rows of a question that stands for a list, for both browsers.
#include <algorithm>

#include "engine/browser/question_edits.h"
#include "engine/browser/special_controls.h"
#include "engine/ifr/conditions.h"
#include "engine/ifr/config_routing.h"
#include "engine/ifr/form_sets.h"
#include "engine/ifr/question.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "post/boot/boot_entries.h"
#include "post/boot/choices.h"
#include "post/boot/driver_health.h"
#include "post/boot/option_list.h"
#include "post/security/hdd_security.h"
#include "strings/setup.h"

namespace post {
namespace {

using engine::ConditionTest;
using engine::CONTROL_RECORD;
using engine::IsDeletionQuestion;
using engine::ListElement;
using engine::SpecialKind;

// The count comes from a variable, and each row costs memory.
constexpr uint16_t kMaxElements = 512;

EFI_STRING_ID StringFor(const CONTROL_RECORD& control, std::u16string_view text) {
  return engine::AddSharedHiiString(control.hii_handle, text);
}

// False when there is no text, and so no such element.
bool SetPrompt(CONTROL_RECORD& control, const std::optional<std::u16string>& text) {
  if (text) control.prompt = StringFor(control, *text);
  return text.has_value();
}

// The prompt is another driver's text, so it is no format: only its first "%d" means anything.
std::u16string NumberedPrompt(std::u16string prompt, size_t number) {
  constexpr std::u16string_view kNumber = u"%d";
  const size_t place = prompt.find(kNumber);
  if (place != prompt.npos) prompt.replace(place, kNumber.size(), engine::FormatText(kNumber, number));
  return prompt.empty() ? u" " : prompt;
}

std::optional<std::u16string> LegacyGroupTitle(size_t index) {
  struct Title {
    uint16_t device_type;
    EFI_STRING_ID text;
  };
  constexpr Title kTitles[] = {
      {1, STR_FLOPPY_PRIORITIES}, {2, STR_HARD_DRIVE_PRIORITIES}, {3, STR_CDROM_PRIORITIES},
      {4, STR_PCMCIA_PRIORITIES}, {5, STR_USB_PRIORITIES},        {6, STR_NETWORK_PRIORITIES},
      {128, STR_BEV_PRIORITIES},
  };
  const BOOT_OPTION* group = FindLegacyGroup(index);
  if (!group) return std::nullopt;
  const auto title =
      std::ranges::find(kTitles, BbsDeviceType(group->device_path).value_or(0), &Title::device_type);
  return engine::OwnString(title != std::end(kTitles) ? title->text : STR_UNKNOWN_PRIORITIES);
}

bool LeadToFormSet(CONTROL_RECORD& control, size_t index) {
  for (const auto& page : engine::Pages()) {
    if (!page->hii_handle || !page->Has(engine::kPageAttached) || index-- > 0) continue;
    const auto texts = engine::GetFormSetTitle(page->hii_handle);
    control.destination_page = page->index;
    if (const auto help =
            texts && texts->help ? engine::GetHiiString(page->hii_handle, texts->help) : std::nullopt) {
      control.help = StringFor(control, *help);
    }
    return SetPrompt(control, engine::GetHiiString(page->hii_handle, page->title));
  }
  return false;
}

// The variable is a u16 count, and then a package list, a prompt and a help string for each entry.
void TakeListedTexts(CONTROL_RECORD& control, size_t index) {
  constexpr size_t kEntrySize = 12;
  const ByteVector entries = engine::GetVariableCopy(engine::kSystemAccessVariable);
  ByteReader in(entries);
  if (index >= in.U16()) return;
  in.Bytes(index * kEntrySize);
  const auto handle = reinterpret_cast<EFI_HII_HANDLE>(in.U64());
  const EFI_STRING_ID prompt = in.U16();
  const EFI_STRING_ID help = in.U16();
  if (!in.ok()) return;
  SetPrompt(control, engine::GetHiiString(handle, prompt));
  control.help = StringFor(control, engine::GetHiiString(handle, help).value_or(u""));
}

// For a reference. False when there is no such element.
bool FillSpecialControlText(CONTROL_RECORD& control, SpecialKind kind, size_t index) {
  switch (kind) {
    case SpecialKind::kBootOption:
      return !IsBootEntryDisabled(index, EntryOrder::kBootOrder, DisabledBy::kPresence) &&
             SetPrompt(control, GetBootEntryName(index));
    case SpecialKind::kConfigAccess:
      TakeListedTexts(control, index);
      return true;
    case SpecialKind::kLegacyGroup:
      return SetPrompt(control, LegacyGroupTitle(index));
    case SpecialKind::kHddSecurity: {
      const EFI_STRING_ID name = SelectHddSecurityDrive(index);
      return name && SetPrompt(control, engine::OwnString(name));
    }
    case SpecialKind::kFormSetList:
      return LeadToFormSet(control, index);
    case SpecialKind::kDriverHealthList:
      return SetPrompt(control, GetDriverHealthDriverName(index));
    case SpecialKind::kDriverHealthController:
      return SetPrompt(control, GetDriverHealthControllerName(index));
    default:
      return true;
  }
}

// Puts the form's own first option in front of the load options, and drops "Disabled".
void OfferForDeletion(CONTROL_RECORD& control, const CONTROL_RECORD& list) {
  const auto own = engine::GetQuestionOptions(list).options;
  auto options = engine::GetQuestionOptions(control).options;
  if (options.empty()) return;
  const engine::QuestionOption invitation = {own.empty() ? StringFor(control, u" ") : own.front().text,
                                             options.back().value};
  options.pop_back();
  options.insert(options.begin(), invitation);
  engine::CloneQuestionOpcodes(control, options);
}

// For a one-of, which edits that position of an order.
void FillChoices(ListElement& element, SpecialKind kind, size_t position) {
  CONTROL_RECORD& control = element.control;
  control.offset += position * engine::GetQuestionWidth(control.question);
  if (kind == SpecialKind::kBootOption) FillBootOptionChoices(control, element.index);
  if (kind == SpecialKind::kDriverOption) FillDriverOptionChoices(control, element.index);
  if (kind == SpecialKind::kLegacyGroup) FillLegacyDeviceChoices(control, element.index);
  if (kind == SpecialKind::kLanguage) FillLanguageOptions(control);
  if (IsDeletionQuestion(control)) OfferForDeletion(control, *element.list);
  const auto prompt = engine::GetHiiString(element.list->hii_handle, element.list->prompt);
  SetPrompt(control, NumberedPrompt(prompt.value_or(u""), position + 1));
}

bool IsHiddenLoadOption(SpecialKind kind, size_t index) {
  if (kind != SpecialKind::kBootOption && kind != SpecialKind::kDriverOption) return false;
  const auto& options = kind == SpecialKind::kBootOption ? BootOptions().options : DriverOptions().options;
  return index >= options.size() || options[index].IsHidden();
}

size_t CountElements(const CONTROL_RECORD& list, const ConditionTest& test) {
  const SpecialKind kind{test.special->key};
  if (kind == SpecialKind::kLanguage) return 1;
  size_t count = 0;
  if (kind == SpecialKind::kDriverHealthList) {
    while (GetDriverHealthDriverName(count)) ++count;
  } else {
    count = engine::ReadVariableNumber(test.variable, 0, sizeof(uint16_t)).value_or(0);
  }
  return std::min<size_t>(count, IsDeletionQuestion(list) ? 1 : kMaxElements);
}

}  // namespace
}  // namespace post

engine::ListElements engine::ExpandList(const CONTROL_RECORD& list) {
  const auto test = FindConditionTest(list);
  if (!test) return {};
  if (test->special->flags & kSpecialAskDriverFirst) {
    InvokeQuestionCallback(list.hii_handle, kNotSpecial, reinterpret_cast<uintptr_t>(test->special));
  }

  const SpecialKind kind{test->special->key};
  ListElements elements;
  for (size_t index = 0, count = post::CountElements(list, *test); index < count; ++index) {
    auto element = std::make_unique<ListElement>(ListElement{&list, static_cast<uint16_t>(index), list});
    if (list.question.Is(IfrOpcode::kOneOf)) {
      if (!IsDeletionQuestion(list) && post::IsHiddenLoadOption(kind, index)) continue;
      post::FillChoices(*element, kind, elements.size());
    } else if (!post::FillSpecialControlText(element->control, kind, index)) {
      continue;
    }
    elements.push_back(std::move(element));
  }
  return elements;
}
