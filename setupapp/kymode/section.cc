#include "setupapp/kymode/section.h"

#include "setupapp/tools/tool_style.h"
#include "ui/theme.h"

namespace setupapp {

using namespace ui;
using namespace ui::style;

// The page moves the focus, so that it goes from section to section in the order of the screen.
Node Section(NodeText heading, const Rect& frame) {
  return ToolPanel(std::move(heading), frame).Styled({Navigation(NavigationMode::kPassAll)});
}

Node Heading(NodeText text, int x, int width) {
  return Label(std::move(text), {Frame(x, 0, width, kToolHeadingHeight), FontSize(16), TextColour(kAmber),
                                 TextVAlign(Align::kCentre)});
}

Node Line(NodeText text, int x, int y, int width) {
  return Label(std::move(text), {Frame(x, y, width, 20), FontSize(14)});
}

Node Caption(NodeText text, int x, int y, int width) {
  return Line(std::move(text), x, y, width).Styled({FontSize(13), TextColour(kMutedGrey)});
}

}  // namespace setupapp
