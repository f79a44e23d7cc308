// Going from form to form in Advanced Mode: the menu area with its menus, and the help line below it.
#pragma once

#include <optional>

#include "engine/data/model.h"
#include "setupapp/nodes/node.h"

namespace setupapp {

Node BuildMenuArea(const ui::PropertyList& style);
Node BuildHelpLine(const ui::PropertyList& style);

// Gives the focus to the row of the open form that had it last, else to the first that takes it.
void FocusOpenForm();
// Opens a form with the focus on the row that had it last. False when it cannot have a menu.
bool OpenForm(size_t page_index);
// The same from the tab of a top-level form, with the slide. `page_index` is that form or one below it.
void OpenFormFromTab(const engine::PAGE_RECORD& tab, size_t page_index);
// Opens the form of a question, under its own tab and with the focus on the question.
void GoToQuestion(const engine::CONTROL_RECORD& control);
// Opens the page that a reference of `from_page` leads to, remembering the way back.
void FollowReference(uint16_t from_page, uint16_t target_page);
void BackToParentForm();

// The list that holds the rows of the open form; null when there is none.
LayoutNode* FindShownFormNode();
// Builds the menu of the favourites anew if it is open, and else when it next is.
void RenewFavoritesMenu();
// How many forms deep the user has gone from the favourites; nothing under any other tab.
std::optional<size_t> FavoritesDepth();

// A question's row has gained or lost the focus.
void HelpPanelCallback(LayoutNode& row, bool gained);

}  // namespace setupapp
