// The parts that give all dialogs one look: a band across the dimmed page, with a title, text and buttons.
#pragma once

#include "setupapp/nodes/node.h"

namespace setupapp {

inline constexpr int kDialogPageHeight = 786;
inline constexpr int kDialogTop = 229;
inline constexpr int kButtonWidth = 130;
inline constexpr int kButtonHeight = 35;
inline constexpr int kButtonPitch = 140;

// A root with the dimmer in it. Escape shows the current page, unless OnCancel says otherwise.
Node DialogPage();
// The band, as wide as the screen.
Node DialogBand(int top, int height);
// The style gives the place and the width.
Node DialogTitle(NodeText text, const ui::PropertyList& style);
Node DialogText(NodeText text, const ui::PropertyList& style);
// A thin grey line in the middle of ten pixels.
Node DialogRule(const ui::PropertyList& style);
// A sunken edit field that is outlined in the accent colour while it has the focus.
Node DialogField(const ui::PropertyList& style);

}  // namespace setupapp
