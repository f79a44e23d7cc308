#include "setupapp/tools/tool_style.h"

#include "setupapp/advanced/bars.h"
#include "ui/core/screen.h"
#include "ui/theme.h"

namespace setupapp {

using namespace ui;
using namespace ui::style;

Node ToolPage(NodeText name) {
  return Node(NODE_TYPE_ANIMATED_PAGE,
              {Frame(0, 0, kDesignSize.width, kDesignSize.height), BackColour(kBackdrop)})
      .Holding({TitleBar(std::move(name))});
}

Node ToolPanel(NodeText heading, const Rect& frame) {
  constexpr int kIndent = 2 * kGrid;
  return Node(NODE_TYPE_PAGE, {Frame(frame.x, frame.y, frame.width, frame.height), BackColour(kPanelGrey)})
      .Holding({Label(std::move(heading), {Frame(kIndent, 0, frame.width - 2 * kIndent, kToolHeadingHeight),
                                           FontSize(16), TextColour(kAmber), TextVAlign(Align::kCentre)})});
}

Node ToolList(const PropertyList& style) {
  return Node(NODE_TYPE_LIST_BOX,
              {Use(kPopupListStyle), ListAutoSize(false),
               RowBackColour(kTransparent, kDeepAccent, kTransparent, kRaisedGrey, kDeepAccent)})
      .Styled(style);
}

}  // namespace setupapp
