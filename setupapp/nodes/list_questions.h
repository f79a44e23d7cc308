// Questions that stand for a list, with a row for each boot option, drive, form set and so on.
#pragma once

#include "engine/data/model.h"
#include "setupapp/nodes/layout_node.h"

namespace setupapp {

struct ListElement {
  const engine::CONTROL_RECORD* list;  // the question of the form
  uint16_t index;
  engine::CONTROL_RECORD control;  // its copy, with this element's prompt, options and destination
};

bool IsListQuestion(const engine::CONTROL_RECORD& control);

// Appends a row to `body` for each element, through AddQuestionRow.
void AddControlNodes(LayoutNode& body, const engine::CONTROL_RECORD& list);

// Before a form is shown: builds the rows of the page's list questions anew, in their places among the other
// rows. The body is marked for a rebuild when they have changed.
void SyncFormNodes(LayoutNode& body, const engine::PAGE_RECORD& page);

}  // namespace setupapp
