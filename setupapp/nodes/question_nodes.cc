#include "setupapp/nodes/question_nodes.h"

#include "engine/browser/callbacks.h"
#include "engine/browser/question_edits.h"
#include "engine/browser/refresh.h"
#include "engine/ifr/conditions.h"
#include "engine/ifr/config_routing.h"
#include "engine/ifr/question.h"
#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "engine/variables/cache.h"
#include "setupapp/advanced/navigation.h"
#include "setupapp/dialogs/password_editor.h"
#include "setupapp/nodes/list_questions.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/question_values.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/nodes/special_actions.h"
#include "setupapp/session/setup_start.h"
#include "uefi/platform/board_forms.h"
#include "ui/core/application.h"
#include "ui/widgets/date_time_editor.h"

namespace setupapp {
namespace {

using engine::CONTROL_RECORD;
using engine::ControlType;
using engine::EngineAction;

constexpr std::u16string_view kPathSeparator = u"\\";

// A handler works on one of these, since the driver's callback may have the row of a list element rebuilt.
CONTROL_RECORD CopyControl(const CONTROL_RECORD& control) {
  CONTROL_RECORD copy = control;
  if (!copy.cloned_opcodes.empty()) copy.question = engine::IfrOp(copy.cloned_opcodes);
  return copy;
}

void ChangeValue(const CONTROL_RECORD& question, const ui::WidgetValue& value) {
  const CONTROL_RECORD control = CopyControl(question);
  WriteQuestionValue(control, value);
  const bool language_changed = control.variable == engine::kLanguageVariable;
  if (language_changed) RefreshMainPageTexts();
  if (language_changed || engine::IsDeletionQuestion(control)) SyncShownForm();
  RefreshCurrentPageStates();
}

EFI_STATUS CallBack(const CONTROL_RECORD& control) {
  engine::SaveControlOldValue(nullptr);
  if (!control.Has(engine::kControlInteractive)) return EFI_SUCCESS;
  return engine::InvokeControlCallback(control, control.question_id, EngineAction::kChanging);
}

void OpenReference(CONTROL_RECORD& control, std::optional<uint16_t> element) {
  const bool handled = DoSpecialAction(control, element);
  if (control.destination_page == engine::kNoPage && (handled || !control.Has(engine::kControlInteractive))) {
    // The row may tell of a state that the action has changed.
    if (element && !handled) engine::RebindFormNodes();
    return;
  }

  const WeakNode shown = ShownPage();
  const size_t form = engine::ShownPageIndex();
  const bool refused = EFI_ERROR(CallBack(control));
  // The driver may have asked for a confirmation box, or for the form to be left.
  const bool moved_on = shown != ShownPage() || form != engine::ShownPageIndex();
  if (handled || refused || moved_on || control.destination_page == engine::kNoPage)
    return RefreshCurrentPageStates();
  FollowReference(static_cast<uint16_t>(form), control.destination_page);
}

void ActivatePrompt(LayoutNode& prompt) {
  if (prompt.item.control->type == ControlType::kPassword) return ShowPasswordEditor(*prompt.item.control);

  CONTROL_RECORD control = CopyControl(*prompt.item.control);
  if (control.type == ControlType::kAction) {
    engine::ApplyActionQuestionConfig(control);
    CallBack(control);
    return RefreshCurrentPageStates();
  }
  const LayoutNode* row = prompt.parent;
  OpenReference(control, row && row->element ? std::optional(row->element->index) : std::nullopt);
}

bool HasActivePrompt(ControlType type) {
  return type == ControlType::kRef || type == ControlType::kPassword || type == ControlType::kAction;
}

// The engine counts in fifths of a second, and a tick is a second. All but the clock go at twice that rate.
uint8_t RefreshTicksOf(const CONTROL_RECORD& control) {
  const uint8_t period = control.refresh_period();
  if (period == 0 || control.type == ControlType::kAction) return period;
  const bool is_clock = control.type == ControlType::kDate || control.type == ControlType::kTime;
  return static_cast<uint8_t>(std::max(period / (is_clock ? 5 : 10), 1));
}

Node QuestionNode(NODE_TYPE type, const CONTROL_RECORD& control) {
  Node node = Node(type).State([&control] { return EvalNodeGreyState(control); });
  node->item.control = &control;
  return node;
}

Node ValueNode(NODE_TYPE type, ui::VALUE_KIND kind, const CONTROL_RECORD& control) {
  Node node = QuestionNode(type, control)
                  .Value(kind, [&control] { return ReadQuestionValue(control); })
                  .OnChange([&control](const ui::WidgetValue& value) { ChangeValue(control, value); });
  node->item.refresh_countdown = RefreshTicksOf(control);
  return node;
}

// An editor that was cancelled shows the clock again.
Node ClockNode(NODE_TYPE type, ui::VALUE_KIND kind, const CONTROL_RECORD& control) {
  return ValueNode(type, kind, control).OnActivate(RefreshCurrentPageStates);
}

bool IsEditingClock() {
  const LayoutNode* focused = FocusedNode();
  return focused && (focused->type == NODE_TYPE_DATE || focused->type == NODE_TYPE_TIME) &&
         focused->widget<ui::CDateTimeEditor>()->IsEditing();
}

// False when the value cannot have changed.
bool ReadAgain(const LayoutNode& node) {
  const CONTROL_RECORD* control = node.item.control;
  if (node.item.refresh_interval) {
    if (IsPointerBusy() || !node.view || !node.view->IsOnScreen()) return false;
    if (control && control->type != ControlType::kString) CallBack(*control);
    return true;
  }
  if (control->type == ControlType::kAction && control->Has(engine::kControlInteractive) &&
      engine::GetEnclosingSuppressValue(*control) == engine::kPolledActionValue) {
    engine::InvokeControlCallbackWithString(*control, control->question_id);
  }
  return !EFI_ERROR(engine::RefreshControlValue(*control));
}

std::u16string TitleOf(const engine::PAGE_RECORD& page) {
  return engine::GetHiiString(page.hii_handle, page.title).value_or(u"");
}

}  // namespace

bool HasQuestionRow(const CONTROL_RECORD& control) {
  return control.question && control.type != ControlType::kNone && control.type != ControlType::kRule &&
         !control.IsValidation();
}

Node QuestionRow(const CONTROL_RECORD& control) { return QuestionNode(NODE_TYPE_PLACEMENT, control); }

Node QuestionPrompt(const CONTROL_RECORD& control) {
  const bool active = HasActivePrompt(control.type);
  Node node = QuestionNode(active ? NODE_TYPE_SETUP_ITEM : NODE_TYPE_LABEL, control).Text([&control] {
    return GetPromptText(control);
  });
  if (control.type == ControlType::kAction) node->item.refresh_countdown = RefreshTicksOf(control);
  if (active) node->item.on_activate = ActivatePrompt;
  return node;
}

std::optional<Node> QuestionValue(const CONTROL_RECORD& control) {
  switch (control.type) {
    case ControlType::kText:
      return ValueNode(NODE_TYPE_LABEL, ui::VALUE_KIND_STRING, control);
    case ControlType::kDate:
      return ClockNode(NODE_TYPE_DATE, ui::VALUE_KIND_DATE, control);
    case ControlType::kTime:
      return ClockNode(NODE_TYPE_TIME, ui::VALUE_KIND_TIME, control);
    case ControlType::kOneOf:
      return ValueNode(NODE_TYPE_OPTION, ui::VALUE_KIND_ONE_OF, control)
          .Model(ui::MODEL_KIND_OPTION_LIST,
                 [&control] { return ui::OptionList{CollectControlOptions(control)}; });
    case ControlType::kCheckBox:
    case ControlType::kCheckBoxVariant:
      return ValueNode(NODE_TYPE_SWITCH, ui::VALUE_KIND_BOOLEAN, control);
    case ControlType::kNumeric: {
      const ui::VALUE_KIND kind = GetNumericKind(control);
      return ValueNode(NODE_TYPE_VALUE_EDIT, kind, control)
          .Number(
              kind, [&control] { return ReadQuestionValue(control).number(); },
              [&control] { return GetNumericRange(control); });
    }
    case ControlType::kString:
      return ValueNode(NODE_TYPE_VALUE_EDIT, ui::VALUE_KIND_STRING, control)
          .Model(ui::MODEL_KIND_STRING_RANGE, [&control] {
            return ui::StringRange{static_cast<uint16_t>(engine::GetQuestionMinimum(control.question)),
                                   static_cast<uint16_t>(engine::GetQuestionMaximum(control.question))};
          });
    default:
      return std::nullopt;
  }
}

std::u16string GetPromptText(const CONTROL_RECORD& control) {
  return engine::GetHiiString(control.hii_handle, control.prompt).value_or(u"");
}

std::u16string GetHelpText(const CONTROL_RECORD& control) {
  return engine::GetHiiString(control.hii_handle, control.help).value_or(u"");
}

std::u16string GetPageTitlePath(size_t page_index, std::optional<size_t> depth_limit) {
  std::u16string path;
  const auto prepend = [&path](const engine::PAGE_RECORD& page) {
    path = path.empty() ? TitleOf(page) : TitleOf(page).append(kPathSeparator).append(path);
  };
  // The forms of another driver may be each other's parents.
  const size_t limit = depth_limit.value_or(engine::Pages().size());
  const engine::PAGE_RECORD* page =
      page_index == engine::kRootPage ? nullptr : engine::GetPageRecord(page_index);
  for (size_t depth = 0; page && depth < limit; ++depth) {
    prepend(*page);
    constexpr uint16_t kTabsParent = 1;
    page = page->parent > kTabsParent && page->parent != page->index ? engine::GetPageRecord(page->parent)
                                                                     : nullptr;
  }
  if (const engine::PAGE_RECORD* favorites =
          depth_limit ? FindPageByFormId(board_form::kFavourites) : nullptr)
    prepend(*favorites);
  return path;
}

ui::WidgetState EvalNodeGreyState(const CONTROL_RECORD& control) {
  const engine::ConditionResult result = engine::EvaluateControlConditions(control);
  if (result == engine::ConditionResult::kSuppressed) return ui::WidgetState::kHidden;
  const bool read_only = result == engine::ConditionResult::kNone && control.Has(engine::kControlReadOnly);
  return read_only || result == engine::ConditionResult::kGreyedOut ? ui::WidgetState::kDisabled
                                                                    : ui::WidgetState::kNormal;
}

void SyncShownForm() {
  LayoutNode* body = FindShownFormNode();
  const engine::PAGE_RECORD* page = engine::GetPageRecord(engine::ShownPageIndex());
  if (body && page) SyncFormNodes(*body, *page);
}

void RefreshCurrentPageStates() {
  if (LayoutNode* body = FindShownFormNode()) UpdateNodes(*body);
  if (LayoutNode* page = CurrentPage()) RefreshNodeTree(*page);
}

void TickNodeRefresh(LayoutNode& form_node) {
  if (!ui::GetUiApplication().NodeRefreshEnabled() || IsEditingClock()) return;
  const WeakNode form = &form_node;
  std::vector<WeakNode> due;
  ForEachNode(*form, [&due](LayoutNode& node) {
    NodeItem& item = node.item;
    if (item.refresh_countdown == 0 || --item.refresh_countdown > 0) return;
    item.refresh_countdown = item.refresh_interval ? item.refresh_interval : RefreshTicksOf(*item.control);
    due.emplace_back(&node);
  });

  for (const WeakNode& node : due) {
    if (!node || !ReadAgain(*node) || !node) continue;
    // A driver that was called back may have changed any text of the form. What is being typed stays, as
    // this level passes over the values that are the same as before.
    const bool called_back = node->item.control && node->item.control->Has(engine::kControlInteractive);
    ForEachNode(called_back ? *form : *node->parent, [](LayoutNode& part) { part.MarkDirty(Dirty::kLabel); });
    if (node->type == NODE_TYPE_OPTION) node->MarkDirty(Dirty::kValue);
  }
  if (form && !due.empty()) RefreshNodeTree(*form);
}

}  // namespace setupapp

// Records keep their addresses and the menus of removed pages are dropped, so only the lists can be stale.
void engine::RebindFormNodes() {
  if (!setupapp::CurrentPage()) return;
  setupapp::SyncShownForm();
  setupapp::RefreshCurrentPageStates();
  if (!setupapp::FocusedNode()) setupapp::FocusOpenForm();  // Its row has gone.
}
