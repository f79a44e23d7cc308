// The tabs of Advanced Mode, one for each top-level form.
#pragma once

#include "engine/data/model.h"
#include "setupapp/nodes/node.h"

namespace setupapp {

Node BuildTopBar(const ui::PropertyList& style);

// For form sets that come and go. A tab that is there already stays as it is.
void AddTopBarItem(const engine::PAGE_RECORD& form);
void DropTopBarItem(uint16_t page_index);

// Gives the focus to the tab of that top-level form, which from now on opens `open_page`. Without such a
// tab, the selected one stays.
void SelectTopBarItem(const engine::PAGE_RECORD* form, uint16_t open_page);
// The top-level form of the selected tab, else of the first; kNoPage when there are no tabs.
uint16_t SelectedTabPage();

}  // namespace setupapp
