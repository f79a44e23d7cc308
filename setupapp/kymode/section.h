// The parts that KY Mode's panels share.
#pragma once

#include "setupapp/nodes/node.h"

namespace setupapp {

inline constexpr int kSectionIndent = 16;

// A grey area under a heading. The arrow keys go through it and on to the next one.
Node Section(NodeText heading, const ui::Rect& frame);
// A second heading in a section.
Node Heading(NodeText text, int x, int width);
// A line of small text, cut off at its width; a caption is grey.
Node Line(NodeText text, int x, int y, int width);
Node Caption(NodeText text, int x, int y, int width);

}  // namespace setupapp
