#include "setupapp/advanced/top_bar.h"

#include <algorithm>

#include "engine/strings/hii_strings.h"
#include "pictures/frame.h"
#include "setupapp/advanced/form_map.h"
#include "setupapp/advanced/navigation.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;
using engine::PAGE_RECORD;

constexpr Property kTabStyle[] = {Height(29),
                                  ItemWidth(400),
                                  BodyAutoSize(),
                                  TextVAlign(Align::kCentre),
                                  FontSize(16),
                                  TextColour(kMutedGrey, kAccent, kDisabledGrey, kWhite, kWhite),
                                  MarkedTextColour(kWhite),
                                  Image(Look::kFocused, pictures::kTabUnderline),
                                  Image(Look::kHoveredFocused, pictures::kTabUnderline)};

struct Tab {
  uint16_t page;
  uint16_t open_page;  // the form under it that was visited last
  WeakNode node = {};
};

struct TopBar {
  WeakNode list;
  std::vector<Tab> tabs;
  uint16_t selected = engine::kNoPage;
};

TopBar& State() { return SessionState<TopBar>(); }

Tab* FindTab(uint16_t page) {
  const auto tab = std::ranges::find(State().tabs, page, &Tab::page);
  return tab == State().tabs.end() ? nullptr : &*tab;
}

void TopBarEntryCallback(const PAGE_RECORD& form) {
  if (const Tab* tab = FindTab(form.index)) OpenFormFromTab(form, tab->open_page);
}

}  // namespace

Node BuildTopBar(const PropertyList& style) {
  Node bar = Node(NODE_TYPE_HORIZONTAL_LIST, style)
                 .Styled({ListSpacing(0, 4 * kGrid), Marking(), ActivateFocusedChild()})
                 .Into(State().list);
  for (const PAGE_RECORD* form : ListTopLevelForms()) AddTopBarItem(*form);
  return bar;
}

void AddTopBarItem(const PAGE_RECORD& form) {
  if (!State().list || FindTab(form.index)) return;
  const auto title = [&form] { return engine::GetHiiString(form.hii_handle, form.title).value_or(u""); };
  LayoutNode& node = AppendChildNode(
      *State().list, Item(title, {Use(kTabStyle)}).OnActivate([&form] { TopBarEntryCallback(form); }));
  State().tabs.push_back({form.index, form.index, &node});
  RefreshNodeTree(*State().list);
}

void DropTopBarItem(uint16_t page_index) {
  if (const Tab* tab = FindTab(page_index)) RemoveChildNode(*State().list, *tab->node);
  std::erase_if(State().tabs, [](const Tab& tab) { return !tab.node; });
  for (Tab& tab : State().tabs) {
    if (tab.open_page == page_index) tab.open_page = tab.page;
  }
}

void SelectTopBarItem(const PAGE_RECORD* form, uint16_t open_page) {
  Tab* tab = FindTab(form ? form->index : SelectedTabPage());
  if (!tab) return;
  State().selected = tab->page;
  tab->open_page = open_page;
  FocusNode(*tab->node);
}

uint16_t SelectedTabPage() {
  if (FindTab(State().selected)) return State().selected;
  return State().tabs.empty() ? engine::kNoPage : State().tabs.front().page;
}

}  // namespace setupapp
