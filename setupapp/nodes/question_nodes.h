// The nodes that show and edit a question of the engine. A menu puts them together and styles them:
//
//   QuestionRow(control).Styled({...}).Holding({QuestionPrompt(control).Styled({...}), ...})
//
// The control must outlive them. They follow its conditions, write its value, call its driver back, follow
// references and carry out special actions by themselves.
#pragma once

#include <optional>
#include <string>

#include "engine/data/model.h"
#include "setupapp/nodes/node.h"

namespace setupapp {

// False for conditions, rules and whatever else has nothing to show.
bool HasQuestionRow(const engine::CONTROL_RECORD& control);

// A placement container.
Node QuestionRow(const engine::CONTROL_RECORD& control);
// A setup item for a reference, a password or an action, and else a label.
Node QuestionPrompt(const engine::CONTROL_RECORD& control);
// A label, date, time, option selector, switch or value edit; `(*node)->type` tells which. Nothing for
// subtitles, references, passwords, actions, ordered lists and reset buttons.
std::optional<Node> QuestionValue(const engine::CONTROL_RECORD& control);

// Without colour sequences removed.
std::u16string GetPromptText(const engine::CONTROL_RECORD& control);
std::u16string GetHelpText(const engine::CONTROL_RECORD& control);
// The titles from the top-level form down to the page. With a depth limit, only that many titles, after that
// of the favourites form.
std::u16string GetPageTitlePath(size_t page_index, std::optional<size_t> depth_limit = std::nullopt);

// Hidden when suppressed, disabled when greyed out or read-only.
ui::WidgetState EvalNodeGreyState(const engine::CONTROL_RECORD& control);

// Makes the rows of the open form's list questions anew. They show at the next refresh.
void SyncShownForm();
// Has the form on show follow a change of the cache, and all pages a change of language.
void RefreshCurrentPageStates();

// For each tick of the frame: counts down the nodes of the form that refresh themselves, reads those that
// are due again and shows the result. Waits while the user is editing.
void TickNodeRefresh(LayoutNode& form);

}  // namespace setupapp
