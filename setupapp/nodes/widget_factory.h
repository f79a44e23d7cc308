// Which widget class shows which type of node.
#pragma once

#include "setupapp/nodes/layout_node.h"

namespace setupapp {

// Appends the widget to `parent` and returns its view.
ui::CView& CreateNodeWidget(NODE_TYPE type, ui::CView& parent);

}  // namespace setupapp
