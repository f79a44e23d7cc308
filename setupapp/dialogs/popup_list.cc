#include "setupapp/dialogs/popup_list.h"

#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/dialogs/message_box.h"
#include "strings/dialogs.h"
#include "strings/text_screen.h"
#include "ui/core/application.h"
#include "ui/core/screen.h"
#include "ui/theme.h"
#include "ui/widgets/list_box.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

constexpr int kColumnX = 256;
constexpr int kColumnWidth = 512;

Node BuildListAndButtons(const std::vector<std::u16string>& rows, WeakNode& list, const Action& ok) {
  // Of a fixed size, so that long names that wrap scroll inside it instead of growing it over the buttons.
  return Node(NODE_TYPE_PAGE, {Sized(kColumnWidth, 360), Navigation(NavigationMode::kRow)})
      .Holding({
          Node(NODE_TYPE_LIST_BOX,
               {Use(kPopupListStyle), Frame(0, 0, kColumnWidth, 300), ListAutoSize(false)})
              .Options([&rows] { return rows; }, [] { return 0; })
              .Into(list),
          Button(STR_BUTTON_OK, ok, {At(240, 315)}),
          Button(STR_BUTTON_CANCEL, EndDialog, {At(380, 315)}),
      });
}

// The band grows with the help text.
Node BuildPopupList(NodeText title, NodeText help, const std::vector<std::u16string>& rows, WeakNode& list,
                    const Action& ok, const Action& escape) {
  return DialogPage()
      .Kind(PageKind::kWithKeyboard)
      .OnCancel(escape)
      .Holding({
          Node(NODE_TYPE_PLACEMENT, {At(0, kDialogTop), Width(kDesignSize.width), AutoHeight(),
                                     BackColour(kPanelGrey), LayoutMargins(kColumnX, 5)})
              .Holding({
                  DialogTitle(std::move(title), {Width(kColumnWidth)}),
                  DialogText(std::move(help), {Width(kColumnWidth)}),
                  DialogRule({Width(kColumnWidth)}),
                  BuildListAndButtons(rows, list, ok),
              }),
      });
}

}  // namespace

PopupChoice RunPopupList(NodeText title, NodeText help, std::vector<std::u16string> rows, PopupOk ok) {
  PopupChoice choice;
  if (rows.empty()) {
    ShowMessageBox(STR_ERROR, STR_NO_VALID_FILE);
    return choice;
  }
  WeakNode list;
  const auto press_ok = [&choice, &list, ok] {
    const auto* widget = list ? list->widget<ui::CListBoxWidget>() : nullptr;
    if (ok == PopupOk::kChoosesHighlighted && widget) choice.row = widget->GetFocusedIndex();
    EndDialog();
  };
  const auto escape = [&choice] {
    choice.escaped = true;
    EndDialog();
  };
  const NodeTree page = BuildPopupList(std::move(title), std::move(help), rows, list, press_ok, escape);
  ui::ModalListAnswer& answer = ui::GetUiApplication().GetModalListAnswer();
  answer.PopupSelectionMade = false;
  RunDialog(*page);
  if (std::exchange(answer.PopupSelectionMade, false)) choice.row = answer.PopupSelectedIndex;
  return choice;
}

}  // namespace setupapp
