// Questions that stand for a list, with a row for each boot option, drive, form set and so on.
#pragma once

#include "engine/browser/special_controls.h"
#include "setupapp/nodes/layout_node.h"

namespace setupapp {

bool IsListQuestion(const engine::CONTROL_RECORD& control);

// Appends a row to `body` for each element, through AddQuestionRow.
void AddControlNodes(LayoutNode& body, const engine::CONTROL_RECORD& list);

// Before a form is shown: builds the rows of the page's list questions anew, in their places among the other
// rows. The body is marked for a rebuild when they have changed.
void SyncFormNodes(LayoutNode& body, const engine::PAGE_RECORD& page);

}  // namespace setupapp
