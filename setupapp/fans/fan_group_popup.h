// The popup that copies a fan's profile to others of its group.
#pragma once

#include "setupapp/boardinfo/board_info.h"
#include "setupapp/nodes/node.h"

namespace setupapp {

// The chassis fans form one group, and those of the extension card another.
bool IsInFanGroup(Fan fan);

// Asks until Ok or Cancel. Returns the ticked fans, which include `fan`; none after Cancel.
std::vector<Fan> ChooseFansOfGroup(Fan fan);

// A check box with its caption to the right. The page says whether it is ticked, through `box`.
Node CheckBox(NodeText caption, const ui::Rect& frame, WeakNode& box, const Action& toggle);

}  // namespace setupapp
