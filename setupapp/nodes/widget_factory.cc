#include "setupapp/nodes/widget_factory.h"

#include "ui/containers/drag_containers.h"
#include "ui/containers/list_container.h"
#include "ui/containers/page_container.h"
#include "ui/containers/placement_container.h"
#include "ui/containers/separator.h"
#include "ui/containers/slide_panel.h"
#include "ui/containers/tree_node.h"
#include "ui/core/screen.h"
#include "ui/widgets/button.h"
#include "ui/widgets/clock.h"
#include "ui/widgets/date_time_editor.h"
#include "ui/widgets/dial_gauge.h"
#include "ui/widgets/fan_curve.h"
#include "ui/widgets/fan_profile.h"
#include "ui/widgets/label.h"
#include "ui/widgets/list_box.h"
#include "ui/widgets/option_selector.h"
#include "ui/widgets/picture_widget.h"
#include "ui/widgets/progress_bar.h"
#include "ui/widgets/setup_item.h"
#include "ui/widgets/state_image.h"
#include "ui/widgets/state_picture.h"
#include "ui/widgets/switch.h"
#include "ui/widgets/text_input.h"
#include "ui/widgets/value_edit.h"

namespace setupapp {
namespace {

using namespace ui;

template <typename Widget>
CView& Add(CView& parent) {
  return parent.Add<Widget>().GetView();
}

}  // namespace

CView& CreateNodeWidget(NODE_TYPE type, CView& parent) {
  // clang-format off
  switch (type) {
    case NODE_TYPE_LABEL:            return Add<CLabelWidget>(parent);
    case NODE_TYPE_SETUP_ITEM:       return Add<CSetupItemWidget>(parent);
    case NODE_TYPE_SWITCH:           return Add<CSwitchWidget>(parent);
    case NODE_TYPE_LIST_BOX:         return Add<CListBoxWidget>(parent);
    case NODE_TYPE_STATE_PICTURE:    return Add<CStatePictureWidget>(parent);
    case NODE_TYPE_VALUE_EDIT:       return Add<CValueEditWidget>(parent);
    case NODE_TYPE_OPTION:           return Add<COptionWidget>(parent);
    case NODE_TYPE_DIAL_GAUGE:       return Add<CDialGaugeWidget>(parent);
    case NODE_TYPE_DATE:             return Add<CDateWidget>(parent);
    case NODE_TYPE_TIME:             return Add<CTimeWidget>(parent);
    case NODE_TYPE_PROGRESS:         return Add<CProgressWidget>(parent);
    case NODE_TYPE_SELECTABLE_ITEM:  return Add<CSelectableItemWidget>(parent);
    case NODE_TYPE_TEXT_INPUT:       return Add<CTextInputWidget>(parent);
    case NODE_TYPE_CLOCK:            return Add<CClockWidget>(parent);
    case NODE_TYPE_FAN_PROFILE:      return Add<CFanProfileWidget>(parent);
    case NODE_TYPE_CENTRED_LABEL:    return Add<CCentredLabelWidget>(parent);
    case NODE_TYPE_SEPARATOR:        return Add<CSeparatorWidget>(parent);
    case NODE_TYPE_PICTURE:          return Add<CPictureWidget>(parent);
    case NODE_TYPE_STATE_IMAGE:      return Add<CStateImageWidget>(parent);
    case NODE_TYPE_STATE_TOGGLE:     return Add<CStateToggleWidget>(parent);
    case NODE_TYPE_BUTTON:           return Add<CButtonWidget>(parent);
    case NODE_TYPE_PAGE:             return Add<CPageContainer>(parent);
    case NODE_TYPE_VERTICAL_LIST:    return Add<CVerticalListContainer>(parent);
    case NODE_TYPE_HORIZONTAL_LIST:  return Add<CHorizontalListContainer>(parent);
    case NODE_TYPE_PLACEMENT:        return Add<CPlacementContainer>(parent);
    case NODE_TYPE_SLIDE_PANEL:      return Add<CSlidePanelContainer>(parent);
    case NODE_TYPE_LAYOUT:           return Add<CLayoutContainer>(parent);
    case NODE_TYPE_SCROLL_LAYOUT:    return Add<CScrollLayoutContainer>(parent);
    case NODE_TYPE_TREE_NODE:        return Add<CTreeNodeContainer>(parent);
    case NODE_TYPE_FAN_CURVE:        return Add<CFanCurveContainer>(parent);
    case NODE_TYPE_ANIMATED_PAGE:    return Add<CAnimatedPageContainer>(parent);
    case NODE_TYPE_VELK_SETUP_PAGE:  return Add<CVelkSetupPageContainer>(parent);
    case NODE_TYPE_VIEW:             break;
  }
  // clang-format on
  CView& view = parent.AddChild();
  view.SetSize(GetUiScreen().GetSize());
  return view;
}

}  // namespace setupapp
