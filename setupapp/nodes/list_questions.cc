#include "setupapp/nodes/list_questions.h"

#include <algorithm>

#include "engine/core/globals.h"
#include "engine/ifr/conditions.h"
#include "engine/ifr/config_routing.h"
#include "engine/ifr/form_sets.h"
#include "engine/ifr/question.h"
#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "engine/variables/cache.h"
#include "post/boot/boot_entries.h"
#include "post/boot/choices.h"
#include "post/boot/driver_health.h"
#include "post/boot/option_list.h"
#include "post/security/hdd_security.h"
#include "setupapp/advanced/form_menu.h"
#include "setupapp/nodes/question_nodes.h"
#include "setupapp/nodes/question_values.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/nodes/special_actions.h"
#include "strings/setup.h"

namespace setupapp {
namespace {

using engine::ConditionTest;
using engine::CONTROL_RECORD;
using Elements = std::vector<std::unique_ptr<ListElement>>;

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
  const post::BOOT_OPTION* group = post::FindLegacyGroup(index);
  if (!group) return std::nullopt;
  const auto title =
      std::ranges::find(kTitles, post::BbsDeviceType(group->device_path).value_or(0), &Title::device_type);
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
      return !post::IsBootEntryDisabled(index, post::EntryOrder::kBootOrder, post::DisabledBy::kPresence) &&
             SetPrompt(control, post::GetBootEntryName(index));
    case SpecialKind::kConfigAccess:
      TakeListedTexts(control, index);
      return true;
    case SpecialKind::kLegacyGroup:
      return SetPrompt(control, LegacyGroupTitle(index));
    case SpecialKind::kHddSecurity: {
      const EFI_STRING_ID name = post::SelectHddSecurityDrive(index);
      return name && SetPrompt(control, engine::OwnString(name));
    }
    case SpecialKind::kFormSetList:
      return LeadToFormSet(control, index);
    case SpecialKind::kDriverHealthList:
      return SetPrompt(control, post::GetDriverHealthDriverName(index));
    case SpecialKind::kDriverHealthController:
      return SetPrompt(control, post::GetDriverHealthControllerName(index));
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
  if (kind == SpecialKind::kBootOption) post::FillBootOptionChoices(control, element.index);
  if (kind == SpecialKind::kDriverOption) post::FillDriverOptionChoices(control, element.index);
  if (kind == SpecialKind::kLegacyGroup) post::FillLegacyDeviceChoices(control, element.index);
  if (kind == SpecialKind::kLanguage) post::FillLanguageOptions(control);
  if (IsDeletionQuestion(control)) OfferForDeletion(control, *element.list);
  SetPrompt(control, NumberedPrompt(GetPromptText(*element.list), position + 1));
}

bool IsHiddenLoadOption(SpecialKind kind, size_t index) {
  if (kind != SpecialKind::kBootOption && kind != SpecialKind::kDriverOption) return false;
  const auto& options = kind == SpecialKind::kBootOption ? post::BootOptionList : post::DriverOptionList;
  return index >= options.size() || options[index].IsHidden();
}

size_t CountElements(const CONTROL_RECORD& list, const ConditionTest& test) {
  const SpecialKind kind{test.special->key};
  if (kind == SpecialKind::kLanguage) return 1;
  size_t count = 0;
  if (kind == SpecialKind::kDriverHealthList) {
    while (post::GetDriverHealthDriverName(count)) ++count;
  } else {
    count = engine::ReadVariableNumber(test.variable, 0, sizeof(uint16_t)).value_or(0);
  }
  return std::min<size_t>(count, IsDeletionQuestion(list) ? 1 : kMaxElements);
}

Elements ExpandList(const CONTROL_RECORD& list) {
  const auto test = engine::FindConditionTest(list);
  if (!test) return {};
  if (test->special->flags & engine::kSpecialAskDriverFirst) {
    engine::InvokeQuestionCallback(list.hii_handle, engine::kNotSpecial,
                                   reinterpret_cast<uintptr_t>(test->special));
  }

  const SpecialKind kind{test->special->key};
  Elements elements;
  for (size_t index = 0, count = CountElements(list, *test); index < count; ++index) {
    auto element = std::make_unique<ListElement>(ListElement{&list, static_cast<uint16_t>(index), list});
    if (list.question.Is(IfrOpcode::kOneOf)) {
      if (!IsDeletionQuestion(list) && IsHiddenLoadOption(kind, index)) continue;
      FillChoices(*element, kind, elements.size());
    } else if (!FillSpecialControlText(element->control, kind, index)) {
      continue;
    }
    elements.push_back(std::move(element));
  }
  return elements;
}

void AddElementRows(LayoutNode& body, Elements elements) {
  for (auto& element : elements) {
    LayoutNode& row = AddQuestionRow(body, element->control);
    row.element = std::move(element);
  }
}

void SyncList(LayoutNode& body, std::span<CONTROL_RECORD* const> later_controls, const CONTROL_RECORD& list) {
  const auto is_of_list = [&list](const NodeTree& row) {
    return row->element && row->element->list == &list;
  };
  auto& rows = body.children;
  Elements elements = ExpandList(list);

  if (static_cast<size_t>(std::ranges::count_if(rows, is_of_list)) == elements.size()) {
    auto element = elements.begin();
    for (const NodeTree& row : rows) {
      if (!is_of_list(row)) continue;
      *row->element = std::move(**element++);
      MarkNodeTextsDirty(*row);
    }
    return;
  }

  for (size_t i = rows.size(); i-- > 0;) {
    if (is_of_list(rows[i])) RemoveChildNode(body, *rows[i]);
  }
  const auto place =
      std::ranges::find_if(rows,
                           [later_controls](const NodeTree& row) {
                             return std::ranges::count(later_controls, row->element ? row->element->list
                                                                                    : row->item.control) > 0;
                           }) -
      rows.begin();
  const auto appended = std::ssize(rows);
  AddElementRows(body, std::move(elements));
  std::rotate(rows.begin() + place, rows.begin() + appended, rows.end());
  body.MarkDirty(Dirty::kRebuild);
}

}  // namespace

bool IsListQuestion(const CONTROL_RECORD& control) {
  return HasQuestionRow(control) && engine::GetConditionValue(control) == engine::kSpecialList;
}

void AddControlNodes(LayoutNode& body, const CONTROL_RECORD& list) { AddElementRows(body, ExpandList(list)); }

void SyncFormNodes(LayoutNode& body, const engine::PAGE_RECORD& page) {
  const std::span<CONTROL_RECORD* const> controls = page.controls;
  for (size_t i = 0; i < controls.size(); ++i) {
    if (IsListQuestion(*controls[i])) SyncList(body, controls.subspan(i + 1), *controls[i]);
  }
}

}  // namespace setupapp
