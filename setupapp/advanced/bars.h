// The bars above and below a full-screen page, and the buttons that Advanced Mode and KY Mode share.
#pragma once

#include "setupapp/nodes/node.h"

namespace setupapp {

// The top 75 pixels: the logo, the utility's name and the page's.
Node TitleBar(NodeText page_name);
// A title bar with the clock, and a row of tool buttons.
Node HeaderBar(NodeText page_name, std::initializer_list<Node> tool_buttons);

// For OnHover: shows the hint as a tooltip.
std::function<void(LayoutNode&, bool)> HintAtPointer(EFI_STRING_ID hint);

// An icon and a caption, as wide as they need. The hint, if there is one, is its tooltip.
Node ToolButton(NodeText caption, ui::Picture icon, EFI_STRING_ID hint = 0);
Node LanguageButton();
// F4 finds it on any page.
Node LightingButton();
LayoutNode* FindLightingButton(const LayoutNode& page);

// Everything from y = 708 down: the buttons, which end at the right, and the version line.
Node BottomBar(std::initializer_list<Node> buttons);
Node BottomButton(NodeText caption, Action action);
// Shows the FaqOverlay, which must be the last node of the same page.
Node FaqButton();
Node FaqOverlay();

}  // namespace setupapp
