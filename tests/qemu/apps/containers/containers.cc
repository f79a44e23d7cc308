// A long list, and a short one whose rows can be dragged, on the firmware's small stack.
#include "board/launcher/debug_console.h"
#include "engine/data/engine_state.h"
#include "uefi/system_table.h"
#include "uefi/text.h"
#include "ui/containers/drag_containers.h"
#include "ui/containers/page_container.h"
#include "ui/containers/tree_node.h"
#include "ui/core/application.h"
#include "ui/widgets/style.h"

namespace {

using namespace ui;
using namespace ui::style;

// Builds a page with a list of 300 rows and a list of three rows that can be dragged, then hands
// control to the toolkit's main loop. Make adds a widget to its parent, applies its properties and
// gives it the normal state and the focus; AddRows uses it to fill either list. LogOrder is the
// short list's event callback, and logs the ids that the notification carries.
template <typename Widget>
Widget& Make(CView* parent, const PropertyList& properties) {
  Widget& widget = parent->Add<Widget>();
  widget.ApplyProperties(properties);
  widget.SetState(WidgetState::kNormal);
  widget.TakeFocus();
  return widget;
}

void AddRows(CWidgetBase& list, std::u16string_view name, unsigned count) {
  for (unsigned number = 1; number <= count; ++number) {
    auto& row = Make<CTreeNodeContainer>(
        list.GetContentView(), {Sized(280, 40), FontSize(18), Focusable(), BackColour(kRaisedGrey)});
    row.SetValueKind(VALUE_KIND_STRING);
    row.SetValue(std::u16string(name) + uefi::ToDecimal(number));
  }
}

void LogOrder(UserData*, Notification& dropped) {
  std::u16string text = u"order";
  for (const uint16_t id : dropped.detail.ids()) text += u' ' + uefi::ToDecimal(id);
  board::Log(text);
}

}  // namespace

extern "C" EFI_STATUS EFIAPI ImageMain(EFI_HANDLE, EFI_SYSTEM_TABLE* system_table) {
  uefi::Attach(system_table);
  // The engine's instance, as the driver's entry point makes it: the toolkit reads its strings and forms.
  const engine::EngineState engine_state;
  // If the screen does not open, the image ends before a widget is made.
  if (EFI_ERROR(GetUiScreen().Open())) return EFI_NOT_FOUND;

  auto& page =
      Make<CPageContainer>(&GetUiScreen().GetContentView(), {Sized(1024, 768), BackColour(kPanelGrey)});
  auto& order = Make<CScrollLayoutContainer>(
      page.GetContentView(), {Frame(500, 100, 300, 400), Stack(Stacking::kVertical), DragListSpacing(0, 10)});
  AddRows(order, u"Drive ", 3);
  // One id for each of the three rows added above; the two counts must agree.
  order.SetValue(std::vector<uint16_t>{1, 2, 3});
  order.SetUserData(&order);
  order.SetEventCallback(LogOrder);
  // At a height of 40, at most ten rows fit the frame of 400, so nearly all of the 300 lie outside
  // it.
  AddRows(Make<CVerticalListContainer>(page.GetContentView(), {Frame(100, 100, 300, 400), ListSpacing(0, 8)}),
          u"Setting ", 300);

  GetFocusChain().SetKeyView(&page.GetView());
  GetUiApplication().RunMainLoop();
  return EFI_SUCCESS;
}
