// The parts that give the full-screen tools one look.
#pragma once

#include "setupapp/nodes/node.h"

namespace setupapp {

// The content of a panel starts this far below its top.
inline constexpr int kToolHeadingHeight = 32;

// A root that covers the screen, with the title bar in it.
Node ToolPage(NodeText name);
// A grey area under a heading. It is only a ground: what lies on it comes after it in the page.
Node ToolPanel(NodeText heading, const ui::Rect& frame);
// A list box of a fixed height, to lie on a panel.
Node ToolList(const ui::PropertyList& style);

}  // namespace setupapp
