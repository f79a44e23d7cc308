#include "setupapp/advanced/favorites_page.h"

#include <algorithm>

#include "engine/ifr/conditions.h"
#include "engine/strings/hii_strings.h"
#include "pictures/frame.h"
#include "setupapp/advanced/bars.h"
#include "setupapp/advanced/change_log.h"
#include "setupapp/advanced/favorites.h"
#include "setupapp/advanced/form_map.h"
#include "setupapp/advanced/navigation.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/question_nodes.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "setupapp/session/setup_start.h"
#include "setupapp/settings.h"
#include "strings/advanced.h"
#include "uefi/platform/board_forms.h"
#include "ui/containers/list_container.h"
#include "ui/core/application.h"
#include "ui/core/update_task.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;
using engine::CONTROL_RECORD;
using engine::KeyAction;
using engine::PAGE_RECORD;

constexpr int kListTop = 120;
constexpr int kListHeight = 472;
constexpr int kButtonTop = 600;
constexpr int kTabWidth = 168;
constexpr int kTreeWidth = 440;
constexpr int kFavoritesWidth = 360;
constexpr int kIconSide = 24;
constexpr size_t kMaxTreeDepth = 8;

constexpr Property kTabStyle[] = {Sized(kTabWidth, 32),
                                  LabelX(2 * kGrid),
                                  TextVAlign(Align::kCentre),
                                  FontSize(15),
                                  TextColour(kMutedGrey, kWhite, kDisabledGrey, kWhite, kWhite),
                                  MarkedTextColour(kAccent),
                                  BackColour(kClear, kDeepAccent, kClear, kRaisedGrey, kDeepAccent)};
constexpr Property kTreeRowStyle[] = {Width(kTreeWidth),
                                      AutoHeight(),
                                      FontSize(14),
                                      LayoutGaps(0, 2),
                                      Focusable(),
                                      BackColour(Look::kFocused, kAccentWash),
                                      BackColour(Look::kHovered, kPanelGrey),
                                      ExpandedArrow(pictures::kBranchOpen),
                                      CollapsedArrow(pictures::kBranchClosed),
                                      NodeIcon(pictures::kAddFavorite),
                                      HoveredNodeIcon(pictures::kAddFavoriteHovered)};
// Only the colour tells it: a disabled row would be left out of the tree.
constexpr Property kGreyedTreeRowStyle[] = {TextColour(kDisabledGrey)};
constexpr Property kIconButtonStyle[] = {Sized(kIconSide, kIconSide), IconMode(ICON_MODE_LEFT), IconSize(16),
                                         Focusable(false), ActivateUnfocusable()};

struct FavoritesPage {
  WeakNode tree_area;
  WeakNode tree;
  WeakNode expand_button;
  WeakNode list;
  WeakNode help;
  const CONTROL_RECORD* helped = nullptr;
  bool expanded = false;
  NodeTree page;
};

FavoritesPage& State() { return SessionState<FavoritesPage>(); }

std::u16string HelpText() { return State().helped ? GetHelpText(*State().helped) : u""; }

auto ShowingHelpOf(const CONTROL_RECORD& control) {
  return [&control](bool gained) {
    State().helped = gained ? &control : nullptr;
    UpdateNodes(*State().help);
  };
}

// Unlike in its form, a question that is only read-only can be chosen.
WidgetState StateOf(const CONTROL_RECORD& control) {
  const engine::ConditionResult result = engine::EvaluateControlConditions(control);
  if (result == engine::ConditionResult::kSuppressed) return WidgetState::kHidden;
  return result == engine::ConditionResult::kGreyedOut ? WidgetState::kDisabled : WidgetState::kNormal;
}

void Close() {
  ShowCurrentPage();
  RenewFavoritesMenu();
}

// ---- The list of favourites.

void GoToFavorite(const CONTROL_RECORD& control) {
  Close();
  GoToQuestion(control);
}

// The focus goes to the row that follows, else to the one before, else to the tree.
void RemoveFavoriteRow(LayoutNode& row) {
  const std::vector<NodeTree>& rows = State().list->children;
  const auto position = std::ranges::find(rows, &row, &NodeTree::get) - rows.begin();
  RemoveFavorite(*row.item.control);
  RemoveChildNode(*State().list, row);
  const auto take_focus = [](const NodeTree& other) { return FocusNode(*other); };
  const auto next = rows.begin() + position;
  if (std::none_of(next, rows.end(), take_focus) &&
      std::none_of(std::make_reverse_iterator(next), rows.rend(), take_focus)) {
    FocusNode(*State().tree_area);
  }
}

Node IconButton(Picture icon, Picture hovered_icon) {
  return Item(u"", {Use(kIconButtonStyle), Icon(icon), Icon(Look::kHovered, hovered_icon)});
}

// clang-format off
LayoutNode& AddFavoriteRow(const CONTROL_RECORD& control) {
  const auto state = [&control] { return StateOf(control); };
  LayoutNode& row = AppendChildNode(*State().list,
      Node(NODE_TYPE_PLACEMENT, {Width(kFavoritesWidth - 2 * kGrid), AutoHeight(), LayoutMargins(kGrid, 3),
                                 BackColour(Look::kFocused, kAccentWash), BackColour(Look::kHovered, kPanelGrey)})
          .State(state).OnFocus(ShowingHelpOf(control)).Holding({
          Label(PlainPromptText(control), {Width(kFavoritesWidth - 4 * kGrid - 2 * kIconSide), MarginY(3),
                                           FontSize(14), Focusable(), TextColour(Look::kDisabled, kDisabledGrey)})
              .State(state),
          IconButton(pictures::kGoToFavorite, pictures::kGoToFavoriteHovered)
              .OnActivate([&control] { GoToFavorite(control); }),
          IconButton(pictures::kRemoveFavorite, pictures::kRemoveFavoriteHovered)
              .OnActivate([](LayoutNode& button) { RemoveFavoriteRow(*button.parent); }),
      }));
  row.item.control = &control;
  return row;
}
// clang-format on

void RebuildFavoriteRows() {
  State().list->children.clear();
  for (const CONTROL_RECORD* control : ListFavoriteQuestions()) AddFavoriteRow(*control);
  RefreshNodeTree(*State().list);
}

void AddAndShowFavorite(const CONTROL_RECORD& control) {
  if (!AddFavorite(control)) return;
  const LayoutNode& row = AddFavoriteRow(control);
  RefreshNodeTree(*State().list);
  GetUpdateList().Flush();
  State().list->widget<CVerticalListContainer>()->Reveal(row.view->GetBounds(), 0);
}

void OnFavoriteKey(Notification& key) {
  const LayoutNode* focused = FocusedNode();
  LayoutNode* row = focused ? focused->parent : nullptr;
  if (!row || row->parent != State().list) return;

  const uint16_t scan_code = GetUiApplication().GetKeyData().Key.ScanCode;
  if (scan_code == SCAN_F4) {
    key.handled = true;
    GoToFavorite(*row->item.control);
  } else if (scan_code == SCAN_DELETE || key.code == NotifyCodeOf(KeyAction::kEnter)) {
    key.handled = true;
    RemoveFavoriteRow(*row);
  }
}

// ---- The tree map.

// `path` holds the forms from the tab down to that of the control.
const PAGE_RECORD* FindBranchOf(const CONTROL_RECORD& control, const std::vector<const PAGE_RECORD*>& path) {
  if (control.type != engine::ControlType::kRef || path.size() == kMaxTreeDepth) return nullptr;
  const PAGE_RECORD* target = engine::GetPageRecord(control.destination_page);
  const bool descends = target && target->form_id && HasFormMenu(*target) &&
                        engine::GetFormSetGuid(*target) == kBoardFormSetGuid &&
                        std::ranges::count(TREE_MAP_NOT_EXPANDED_FORMS, target->form_id) == 0 &&
                        std::ranges::count(path, target) == 0;
  return descends ? target : nullptr;
}

std::vector<Node> QuestionTreeNodes(const PAGE_RECORD& form, std::vector<const PAGE_RECORD*> path) {
  path.push_back(&form);
  std::vector<Node> rows;
  for (const CONTROL_RECORD* control : form.controls) {
    const WidgetState state = StateOf(*control);
    if (!CanBeFavorite(*control) || state == WidgetState::kHidden) continue;
    // A greyed question is still listed, as the favourites form lists it, but the tree must not
    // offer a way past a reference that is greyed out.
    const bool greyed = state == WidgetState::kDisabled;
    const PAGE_RECORD* branch = greyed ? nullptr : FindBranchOf(*control, path);
    std::vector<Node> children = branch ? QuestionTreeNodes(*branch, path) : std::vector<Node>();
    const bool has_children = !children.empty();
    const std::span<const Property> look = greyed ? kGreyedTreeRowStyle : std::span<const Property>();
    rows.push_back(Node(NODE_TYPE_TREE_NODE, {Use(kTreeRowStyle), Use(look), Expandable(has_children)})
                       .Text(PlainPromptText(*control))
                       .OnFocus(ShowingHelpOf(*control))
                       .OnActivate([control] { AddAndShowFavorite(*control); })
                       .Holding(std::move(children)));
  }
  return rows;
}

void ShowExpandButton(bool expanded) {
  State().expanded = expanded;
  const auto icons = [](Picture normal, Picture hovered, Picture focused) -> PropertyList {
    return {Icon(normal), Icon(Look::kHovered, hovered), Icon(Look::kFocused, focused),
            Icon(Look::kHoveredFocused, focused)};
  };
  ApplyNodeProperties(
      *State().expand_button,
      expanded ? icons(pictures::kCollapseAll, pictures::kCollapseAllHovered, pictures::kCollapseAllFocused)
               : icons(pictures::kExpandAll, pictures::kExpandAllHovered, pictures::kExpandAllFocused));
  UpdateNodes(*State().expand_button);
}

// Built for each showing, since the settings decide which questions there are.
void ShowFormTree(const PAGE_RECORD& form) {
  FavoritesPage& state = State();
  state.tree_area->children.clear();
  AppendChildNode(*state.tree_area,
                  Node(NODE_TYPE_VERTICAL_LIST,
                       {Frame(kGrid, kGrid, kTreeWidth - kGrid, kListHeight - 2 * kGrid), ListSpacing(0, 2)})
                      .Into(state.tree)
                      .Holding(QuestionTreeNodes(form, {})));
  RefreshNodeTree(*state.tree_area);
  ShowExpandButton(false);
  FocusNode(*state.tree);
}

void ToggleExpandAll() {
  if (!State().tree) return;
  State().tree->view->BroadcastEvent(State().expanded ? WIDGET_EVENT_COLLAPSE_ALL : WIDGET_EVENT_EXPAND_ALL);
  State().tree->widget()->GetContentView()->SetY(0);
  ShowExpandButton(!State().expanded);
  if (!State().tree->children.empty()) FocusNode(*State().tree->children.front());
}

void TurnTreePage(KeyAction key) {
  if (State().tree) State().tree->view->DispatchKey(key);
}

// ---- The page.

std::vector<Node> Tabs() {
  std::vector<Node> tabs;
  for (const PAGE_RECORD* form : ListTopLevelForms()) {
    if (engine::GetFormSetGuid(*form) != kBoardFormSetGuid || form->form_id == board_form::kFavourites)
      continue;
    tabs.push_back(Item(engine::GetHiiString(form->hii_handle, form->title).value_or(u""), {Use(kTabStyle)})
                       .Id(form->form_id)
                       .OnActivate([form] { ShowFormTree(*form); }));
  }
  return tabs;
}

Action ThenShowingList(void (*change)()) {
  return [change] {
    change();
    RebuildFavoriteRows();
  };
}

// clang-format off
Node TreeButtons() {
  const auto caption = [] { return State().expanded ? STR_COLLAPSE_ALL : STR_EXPAND_ALL; };
  return Node(NODE_TYPE_HORIZONTAL_LIST, {Frame(192, kButtonTop + 4, kTreeWidth, 24), ListSpacing(0, 2 * kGrid)}).Holding({
      ToolButton(STR_TREE_PAGE_UP, pictures::kTreeUp).OnActivate([] { TurnTreePage(KeyAction::kPageUp); }),
      ToolButton(STR_TREE_PAGE_DOWN, pictures::kTreeDown).OnActivate([] { TurnTreePage(KeyAction::kPageDown); }),
      ToolButton(caption, pictures::kExpandAll).OnActivate(ToggleExpandAll).Into(State().expand_button),
  });
}

Node HelpPanel() {
  return Node(NODE_TYPE_PAGE, {Frame(0, 648, 1024, 120), BackColour(kPanelGrey)}).Holding({
      Panel({Frame(16, 14, 26, 26), Image(pictures::kHelpMark)}),
      Node(NODE_TYPE_PAGE, {Frame(56, 10, 952, 54), ClipChildren()}).Holding({
          Label(HelpText, {Width(952), FontSize(13)}).Into(State().help),
      }),
      Label(STR_FAVORITES_HELP, {At(56, 72), Width(780), FontSize(12), TextColour(kMutedGrey)}),
  });
}

Node BuildFavoritesPage() {
  return Node(NODE_TYPE_ANIMATED_PAGE, {Frame(0, 0, 1024, 768), BackColour(kBackdrop)})
      .OnCancel(Close).OnKey(OnFavoriteKey).Holding({
      TitleBar(STR_FAVORITES_TITLE),
      HelpPanel(),
      Label(STR_SETUP_TREE_MAP, {At(16, 88), Width(600), FontSize(16), TextColour(kAmber)}),
      Label(STR_FAVORITES_LIST, {At(648, 88), Width(kFavoritesWidth), FontSize(16), TextColour(kAmber)}),
      Node(NODE_TYPE_VERTICAL_LIST, {Frame(16, kListTop, kTabWidth, kListHeight), BackColour(kPanelGrey), Marking()})
          .Holding(Tabs()),
      Node(NODE_TYPE_PAGE, {Frame(192, kListTop, kTreeWidth, kListHeight), BackColour(kWellGrey)})
          .Into(State().tree_area),
      Panel({Frame(648, kListTop, kFavoritesWidth, kListHeight), BackColour(kWellGrey)}),
      Node(NODE_TYPE_VERTICAL_LIST, {Frame(652, kListTop + 4, kFavoritesWidth - 4, kListHeight - 8)}).Into(State().list),
      TreeButtons(),
      Button(STR_RECOVER_DEFAULT, ThenShowingList(RecoverDefaultFavorites), {At(645, kButtonTop), Width(181)}),
      Button(STR_DELETE_ALL, ThenShowingList(DeleteAllFavorites), {At(830, kButtonTop), Width(181)}),
      Button(STR_FAVORITES_EXIT, Close, {At(861, 720), Width(150)}),
  });
}
// clang-format on

}  // namespace

void FavoritesKey() {
  if (!IsShownPage(PageKind::kAdvancedMode)) return;
  FavoritesPage& state = State();
  state.helped = nullptr;
  state.page = BuildFavoritesPage();
  RebuildFavoriteRows();
  ShowPageNode(*state.page, FindNodeById(*state.page, board_form::kMain));
  if (const PAGE_RECORD* main = FindPageByFormId(board_form::kMain)) ShowFormTree(*main);
}

void DropFavoritesPage() {
  FavoritesPage& state = State();
  if (state.page && ShownPage() == state.page.get()) ShowCurrentPage();
  state.helped = nullptr;
  state.page.reset();
}

}  // namespace setupapp
