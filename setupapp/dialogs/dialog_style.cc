#include "setupapp/dialogs/dialog_style.h"

#include "setupapp/nodes/pages.h"
#include "ui/core/screen.h"
#include "ui/theme.h"

namespace setupapp {

using namespace ui;
using namespace ui::style;

Node DialogPage() {
  return Node(NODE_TYPE_ANIMATED_PAGE, {Frame(0, 0, kDesignSize.width, kDialogPageHeight)})
      .OnCancel(ShowCurrentPage)
      .Holding({Dimmer()});
}

Node DialogBand(int top, int height) {
  return Panel({Frame(0, top, kDesignSize.width, height), BackColour(kPanelGrey)});
}

Node DialogTitle(NodeText text, const PropertyList& style) {
  return Label(std::move(text), {FontSize(18)}).Styled(style);
}

Node DialogText(NodeText text, const PropertyList& style) {
  return Label(std::move(text), {FontSize(14)}).Styled(style);
}

Node DialogRule(const PropertyList& style) {
  constexpr Colour kRuleGrey = 0xff777777;
  return Node(NODE_TYPE_SEPARATOR, {Height(10), TextColour(kRuleGrey)}).Styled(style);
}

Node DialogField(const PropertyList& style) {
  static constexpr Property kField[] = {
      FontSize(16),
      TextAlign(Align::kCentre),
      LabelX(kGrid),
      TextColour(kWhite, kWhite, kDisabledGrey, kWhite, kWhite),
      ShowShadow(false),
      OutlineColour(kDisabledGrey, kAccent, kLineGrey, kWhite, kAccent),
      InteriorColour(kWellGrey, kWellGrey, kPanelGrey, kWellGrey, kWellGrey),
  };
  return Node(NODE_TYPE_VALUE_EDIT, {Use(kField)}).Styled(style);
}

}  // namespace setupapp
