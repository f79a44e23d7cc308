// The menu of a form: a row for each question.
#pragma once

#include "engine/data/model.h"
#include "setupapp/nodes/node.h"

namespace setupapp {

inline constexpr ui::Size kMenuSize = {837, 466};

// A page whose only child is the body: the list of the rows, the first of which leads back from a sub-form.
NodeTree BuildFormMenu(const engine::PAGE_RECORD& page);
inline LayoutNode& BodyOf(const LayoutNode& menu) { return *menu.children.front(); }

// Appends the styled QuestionRow of a control and returns it.
LayoutNode& AddQuestionRow(LayoutNode& body, const engine::CONTROL_RECORD& control);

}  // namespace setupapp
