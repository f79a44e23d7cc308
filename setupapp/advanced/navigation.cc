#include "setupapp/advanced/navigation.h"

#include <algorithm>
#include <memory>

#include "engine/strings/hii_strings.h"
#include "engine/upcalls.h"
#include "setupapp/advanced/favorites_page.h"
#include "setupapp/advanced/form_map.h"
#include "setupapp/advanced/form_menu.h"
#include "setupapp/advanced/top_bar.h"
#include "setupapp/boardinfo/board_info.h"
#include "setupapp/dialogs/confirm_box.h"
#include "setupapp/nodes/list_questions.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/question_nodes.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "setupapp/session/setup_start.h"
#include "strings/advanced.h"
#include "uefi/platform/board_forms.h"
#include "ui/containers/list_container.h"
#include "ui/containers/page_container.h"
#include "ui/core/update_task.h"

namespace setupapp {
namespace {

using engine::PAGE_RECORD;

// Only the menu on screen, and the one that fades out under it, have their trees: the others would hold
// a great deal of memory for nothing. A menu that is built again shows the same rows, and with what is
// kept here the same focus and scroll as when it was left.
struct FormMenu {
  uint16_t page;
  WeakNode node;
  // By position, since the rows of list questions are built anew for every visit.
  std::optional<size_t> last_row = {};
  int scroll_offset = 0;
};

struct Browser {
  WeakNode area;
  WeakNode help_line;
  WeakNode helped_row;
  // The help line is refreshed once, when the key that moved the focus has been handled: a move from row
  // to row would otherwise clear it for the row that is left and fill it again for the next. The task
  // belongs to the line's view, which is kept until the task has gone.
  ui::Ref<ui::CView> help_view;
  std::unique_ptr<ui::CUpdateTask> help_refresh;

  std::vector<FormMenu> menus;
  WeakNode current;
  WeakNode previous;
  uint16_t page = engine::kNoPage;

  ReturnFormList return_forms;
  std::optional<size_t> favorites_depth;
};

Browser& State() { return SessionState<Browser>(); }

bool IsOpen(uint16_t form_id) {
  const PAGE_RECORD* page = engine::GetPageRecord(State().page);
  return page && IsBoardForm(*page, form_id);
}

FormMenu* FindFormMenuByPage(size_t page) {
  const auto menu = std::ranges::find(State().menus, page, &FormMenu::page);
  return menu == State().menus.end() ? nullptr : &*menu;
}

void DropFormMenu(uint16_t page) {
  const FormMenu* menu = FindFormMenuByPage(page);
  if (!menu) return;
  const WeakNode node = menu->node;
  std::erase_if(State().menus, [page](const FormMenu& other) { return other.page == page; });
  if (node) RemoveChildNode(*State().area, *node);
}

ui::CVerticalListContainer* ListWidgetOf(const LayoutNode& menu) {
  return BodyOf(menu).widget<ui::CVerticalListContainer>();
}

// The slots are probed on every visit, and their menu starts at the top.
LayoutNode& FindOrBuildFormMenu(const PAGE_RECORD& page) {
  if (IsBoardForm(page, board_form::kSlots)) DropFormMenu(page.index);
  FormMenu* menu = FindFormMenuByPage(page.index);
  if (menu && menu->node) {
    const WeakNode node = menu->node;
    SyncFormNodes(BodyOf(*node), page);
    return *node;
  }
  if (!menu) menu = &State().menus.emplace_back(FormMenu{page.index});
  LayoutNode& node = AppendChildNode(*State().area, BuildFormMenu(page));
  menu->node = &node;
  return node;
}

void RestoreScrollOffset(const LayoutNode& node) {
  const FormMenu* menu = FindFormMenuByPage(State().page);
  ui::CVerticalListContainer* list = ListWidgetOf(node);
  if (!menu || !list || menu->scroll_offset == 0) return;
  ui::GetUpdateList().Flush();  // The rows must have their places first.
  list->SetScrollOffset(menu->scroll_offset);
}

// Frees the trees of the menus that are neither shown nor fading out, keeping where their lists stood.
void PutAwayHiddenMenus() {
  Browser& state = State();
  for (FormMenu& menu : state.menus) {
    const WeakNode node = menu.node;
    if (!node || node == state.current || node == state.previous) continue;
    if (const ui::CVerticalListContainer* list = ListWidgetOf(*node))
      menu.scroll_offset = list->GetScrollOffset();
    RemoveChildNode(*state.area, *node);
  }
}

ui::CPageContainer* PageWidgetOf(const LayoutNode* menu) {
  return menu ? menu->widget<ui::CPageContainer>() : nullptr;
}

void StopPageAnimations() {
  for (const LayoutNode* menu : {State().previous, State().current}) {
    if (ui::CPageContainer* page = PageWidgetOf(menu)) page->FinishTransition();
  }
}

// False when there is no other menu to fade out.
bool AnimateAdvancedPageChange() {
  ui::CPageContainer* outgoing = PageWidgetOf(State().previous);
  ui::CPageContainer* incoming = PageWidgetOf(State().current);
  if (!outgoing || !incoming || outgoing == incoming) return false;
  // From its start again, in step with the slide: building the menu that slides in takes a while.
  outgoing->StartFadeOut();
  incoming->StartSlideIn();
  return true;
}

bool FocusRow(LayoutNode& row) {
  ui::GetUpdateList().Flush();  // The row must have its place before the list can scroll to it.
  if (!FocusNode(row)) return false;
  if (row.view) row.view->SendEventToListenerAncestor(ui::WIDGET_EVENT_SHOW_FOCUSED);
  return true;
}

LayoutNode* FindRememberedQuestionRow() {
  const FormMenu* menu = FindFormMenuByPage(State().page);
  if (!menu || !menu->last_row) return nullptr;
  const std::vector<NodeTree>& rows = BodyOf(*menu->node).children;
  return *menu->last_row < rows.size() ? rows[*menu->last_row].get() : nullptr;
}

std::u16string HelpText() {
  const LayoutNode* row = State().helped_row;
  if (row && row->item.control) return GetHelpText(*row->item.control);
  return IsOpen(board_form::kSlots) ? engine::OwnString(STR_SLOT_PAGE_HELP) : u"";
}

void RefreshHelpLine() {
  if (State().help_line) UpdateNodes(*State().help_line);
}

// Even when the focus leaves a row and goes nowhere (a handler rebuilt the page), the line then shows
// what no row says.
void ShowHelpOf(LayoutNode* row) {
  Browser& state = State();
  state.helped_row = row;
  ui::CView* view = state.help_line ? state.help_line->view.get() : nullptr;
  if (!view) return RefreshHelpLine();
  if (state.help_view.get() != view) {
    state.help_refresh.reset();
    state.help_view = ui::Ref<ui::CView>(view);
    state.help_refresh = std::make_unique<ui::CUpdateTask>(*view, RefreshHelpLine);
  }
  state.help_refresh->Schedule();
}

const PAGE_RECORD* TabOf(const PAGE_RECORD& page) {
  return State().favorites_depth ? FindPageByFormId(board_form::kFavourites) : FindTopLevelForm(page);
}

bool IsTabsOwnForm(const PAGE_RECORD& page) {
  return State().favorites_depth ? IsBoardForm(page, board_form::kFavourites) : IsTopLevelForm(page);
}

void PutAwayOutgoingMenu() {
  State().previous = nullptr;
  PutAwayHiddenMenus();
}

// Opens a form, and leaves the menu that was shown until then for its fade, which starts here when asked.
bool ShowForm(size_t page_index, bool fade = false) {
  Browser& state = State();
  const PAGE_RECORD* page = engine::GetPageRecord(page_index);
  if (!state.area || !page || !HasFormMenu(*page)) return false;

  StopPageAnimations();
  PutAwayOutgoingMenu();
  if (IsBoardForm(*page, board_form::kFavourites)) state.favorites_depth = 0;
  // First, since a field that is being edited commits its value when it loses the focus.
  SelectTopBarItem(TabOf(*page), page->index);

  state.page = page->index;
  LayoutNode& menu = FindOrBuildFormMenu(*page);
  state.previous = std::exchange(state.current, &menu);
  if (state.previous && state.previous != &menu) {
    // Faded from the start, the menu stays in sight as it is hidden: the key alone does not change it.
    if (ui::CPageContainer* outgoing = PageWidgetOf(state.previous); outgoing && fade)
      outgoing->StartFadeOut();
    SetNodeState(*state.previous, ui::WidgetState::kHidden);
  }
  MarkNodeTextsDirty(menu);
  if (menu.view) SetNodeState(menu, ui::WidgetState::kNormal);
  RefreshNodeTree(*state.area);
  if (menu.view) menu.view->BringToFront();
  RestoreScrollOffset(menu);

  ShowHelpOf(nullptr);
  FocusOpenForm();
  return true;
}

}  // namespace

// It passes the arrow keys on, or they would lead into a menu that is still fading.
Node BuildMenuArea(const ui::PropertyList& style) {
  return Node(NODE_TYPE_PAGE, {ui::style::Navigation(ui::NavigationMode::kPassAll)})
      .Styled(style)
      .Into(State().area);
}

Node BuildHelpLine(const ui::PropertyList& style) { return Label(HelpText, style).Into(State().help_line); }

// A form in which nothing takes the focus leaves it with the tab.
void FocusOpenForm() {
  LayoutNode* row = FindRememberedQuestionRow();
  if (!(row && FocusRow(*row)) && State().current) FocusNode(*State().current);
}

bool OpenForm(size_t page_index) {
  if (!ShowForm(page_index)) return false;
  PutAwayOutgoingMenu();
  return true;
}

void OpenFormFromTab(const PAGE_RECORD& tab, size_t page_index) {
  // The way back from a form that was reached from the favourites is gone by now.
  State().favorites_depth.reset();
  const bool slide = IsPageAnimationEnabled();
  const bool at_tab = IsBoardForm(tab, board_form::kFavourites) || !ShowForm(page_index, slide);
  if (at_tab && !ShowForm(tab.index, slide)) return;
  if (!slide || !AnimateAdvancedPageChange()) PutAwayOutgoingMenu();
}

void GoToQuestion(const engine::CONTROL_RECORD& control) {
  State().favorites_depth.reset();
  if (!OpenForm(control.page)) return;
  for (const NodeTree& row : FindShownFormNode()->children) {
    if (row->item.control != &control) continue;
    FocusRow(*row);
    return;
  }
}

void FollowReference(uint16_t from_page, uint16_t target_page) {
  Browser& state = State();
  const PAGE_RECORD* target = engine::GetPageRecord(target_page);
  if (!target || !HasFormMenu(*target)) return;
  if (state.return_forms.ShouldRememberReturnForm(from_page, target_page)) {
    state.return_forms.RememberReturnForm(from_page, target_page);
  }
  if (state.favorites_depth && target_page != state.page) ++*state.favorites_depth;
  OpenForm(target_page);
}

void BackToParentForm() {
  Browser& state = State();
  const PAGE_RECORD* page = engine::GetPageRecord(state.page);
  const bool to_favorites = state.favorites_depth && *state.favorites_depth <= 1;
  if (page && !to_favorites) {
    if (state.favorites_depth) --*state.favorites_depth;
    if (OpenForm(state.return_forms.WayBackFrom(*page))) return;
  }
  OpenForm(SelectedTabPage());
}

LayoutNode* FindShownFormNode() { return State().current ? &BodyOf(*State().current) : nullptr; }

void RenewFavoritesMenu() {
  const PAGE_RECORD* page = FindPageByFormId(board_form::kFavourites);
  if (!page) return;
  DropFormMenu(page->index);
  if (State().page == page->index) OpenForm(page->index);
}

std::optional<size_t> FavoritesDepth() { return State().favorites_depth; }

void HelpPanelCallback(LayoutNode& row, bool gained) {
  ShowHelpOf(gained ? &row : nullptr);
  FormMenu* menu = FindFormMenuByPage(State().page);
  if (!gained || !menu || row.parent != FindShownFormNode()) return;
  const std::vector<NodeTree>& rows = row.parent->children;
  menu->last_row = std::ranges::find(rows, &row, &NodeTree::get) - rows.begin();
}

}  // namespace setupapp

size_t engine::ShownPageIndex() { return setupapp::State().page; }

void engine::GotoForm(size_t page_index) {
  if (!setupapp::OpenForm(page_index) && !setupapp::FindShownFormNode()) {
    setupapp::OpenForm(setupapp::SelectedTabPage());
  }
}

// A menu is built when its form is first opened, so only a new top-level form shows at once.
void engine::BuildMenuTree(size_t first_page, size_t end_page) {
  for (size_t index = first_page; index < end_page; ++index) {
    const PAGE_RECORD* page = GetPageRecord(index);
    if (page && setupapp::IsTopLevelForm(*page)) setupapp::AddTopBarItem(*page);
  }
}

void engine::DropPageTab(const PAGE_RECORD& page) {
  setupapp::DropFormMenu(page.index);
  setupapp::DropTopBarItem(page.index);
  setupapp::State().return_forms.Forget(page.index);
  if (GetFormSetGuid(page) == kBoardFormSetGuid) setupapp::DropFavoritesPage();
}

void engine::GoBackOrConfirmExit() {
  const PAGE_RECORD* page = GetPageRecord(ShownPageIndex());
  if (!page || setupapp::IsTabsOwnForm(*page)) return setupapp::OpenQuitToStartScreenBox();
  setupapp::BackToParentForm();
}
