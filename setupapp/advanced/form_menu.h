// The menu of a form: a row for each question.
#pragma once

#include "engine/data/model.h"
#include "setupapp/nodes/layout_node.h"

namespace setupapp {

// Appends the styled QuestionRow of a control and returns it.
LayoutNode& AddQuestionRow(LayoutNode& body, const engine::CONTROL_RECORD& control);

// Opens the page that a reference of `from_page` leads to, remembering the way back.
void FollowReference(uint16_t from_page, uint16_t target_page);

}  // namespace setupapp
