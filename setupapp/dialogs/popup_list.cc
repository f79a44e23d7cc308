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

Node BuildListAndButtons(const std::vector<std::u16string>& rows) {
  return Node(NODE_TYPE_PAGE, {Sized(kColumnWidth, 360), Navigation(NavigationMode::kRow)})
      .Holding({
          Node(NODE_TYPE_LIST_BOX, {Use(kPopupListStyle), Frame(0, 0, kColumnWidth, 300)})
              .Options([&rows] { return rows; }, [] { return 0; }),
          Button(STR_BUTTON_OK, EndDialog, {At(240, 315)}),
          Button(STR_BUTTON_CANCEL, EndDialog, {At(380, 315)}),
      });
}

// The band grows with the help text.
Node BuildPopupList(NodeText title, NodeText help, const std::vector<std::u16string>& rows,
                    const Action& escape) {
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
                  BuildListAndButtons(rows),
              }),
      });
}

}  // namespace

PopupChoice RunPopupList(NodeText title, NodeText help, std::vector<std::u16string> rows) {
  PopupChoice choice;
  if (rows.empty()) {
    ShowMessageBox(STR_ERROR, STR_NO_VALID_FILE);
    return choice;
  }
  const NodeTree page = BuildPopupList(std::move(title), std::move(help), rows, [&choice] {
    choice.escaped = true;
    EndDialog();
  });
  ui::ModalListAnswer& answer = ui::GetUiApplication().GetModalListAnswer();
  answer.PopupSelectionMade = false;
  RunDialog(*page);
  if (std::exchange(answer.PopupSelectionMade, false)) choice.row = answer.PopupSelectedIndex;
  return choice;
}

}  // namespace setupapp
