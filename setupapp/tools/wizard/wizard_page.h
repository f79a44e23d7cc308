// What all steps of the tuning wizard share: the tabs, the list of steps, the choices and the buttons.
#pragma once

#include <span>

#include "setupapp/nodes/node.h"

namespace setupapp {

enum class WizardTab : uint8_t { kOc, kRaid };

// The area of a step's content, below its heading and its question.
inline constexpr ui::Rect kWizardContent = {312, 248, 648, 416};

struct WizardStep {
  WizardTab tab;
  std::span<const EFI_STRING_ID> steps;
  size_t position;  // among `steps`
  EFI_STRING_ID heading;
  NodeText question = u"";
  // "Back" is left out when it has no action.
  Action back = {};
  Action next = {};
  bool can_go_on = true;
  EFI_STRING_ID next_caption = 0;  // in place of "Next"
};

// Replaces the step on show. The focus goes to the first thing in `content` that takes it, else to the button
// that goes on.
void ShowWizardStep(const WizardStep& step, std::vector<Node> content);

// Opens the tab at its first step.
void SelectWizardTab(WizardTab tab);

struct WizardChoice {
  EFI_STRING_ID caption;
  ui::Picture picture;
  std::function<bool()> is_chosen;
  Action choose;
  bool enabled = true;
};

// The choice that sets `answer`, which must outlive the page, to `value`.
template <typename Answer>
WizardChoice Choice(EFI_STRING_ID caption, ui::Picture picture, Answer& answer, Answer value,
                    bool enabled = true) {
  return {caption, picture, [&answer, value] { return answer == value; },
          [&answer, value] { answer = value; }, enabled};
}

// One below the other, from the top of the content.
std::vector<Node> WizardChoices(std::initializer_list<WizardChoice> choices);

// Adds a warning in a box at the foot of the content.
void AddWizardNote(std::vector<Node>& content, EFI_STRING_ID heading, EFI_STRING_ID text);

}  // namespace setupapp
