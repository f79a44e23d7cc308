#include "setupapp/dialogs/message_box.h"

#include "engine/textscreen/query_box.h"
#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "strings/dialogs.h"
#include "ui/core/application.h"
#include "ui/upcalls.h"

namespace setupapp {
namespace {

using namespace ui::style;

// The box that does not wait for its answer. There is one at a time.
struct OpenBox {
  NodeTree page;
};

Node BuildConfirmBox(NodeText title, NodeText message, BoxButtons buttons, Action first, Action second,
                     WeakNode* second_button = nullptr) {
  constexpr int kButtonsY = 534;
  Node box = DialogPage()
                 .Kind(PageKind::kWithKeyboard)
                 .Holding({
                     DialogBand(kDialogTop, 350),
                     DialogTitle(std::move(title), {At(225, 239), Width(600)}),
                     DialogText(std::move(message), {At(225, 279), Width(600)}),
                 });
  if (buttons == BoxButtons::kOk) {
    return std::move(box).Holding({Button(STR_BUTTON_OK, std::move(first), {At(480, kButtonsY)})});
  }
  const bool yes_no = buttons == BoxButtons::kYesNo;
  Node second_node =
      Button(yes_no ? STR_BUTTON_NO : STR_BUTTON_CANCEL, std::move(second), {At(660, kButtonsY)});
  if (second_button) second_node = std::move(second_node).Into(*second_button);
  return std::move(box).Holding({
      Button(yes_no ? STR_BUTTON_YES : STR_BUTTON_OK, std::move(first), {At(520, kButtonsY)}),
      std::move(second_node),
  });
}

// Its Ok can open where the Ok of the box before was, under the second click of a double click.
LayoutNode* StartingFocus(BoxFocus focus, LayoutNode* second_button) {
  constexpr uint64_t kDoubleClickMs = 500;
  if (focus != BoxFocus::kSecond) return nullptr;
  ui::GetUiApplication().IgnorePressesFor(kDoubleClickMs);
  return second_button;
}

}  // namespace

// Each run has a tree of its own, since a screen capture can open a box over another.
bool RunConfirmBox(NodeText title, NodeText message, BoxButtons buttons, BoxFocus focus) {
  bool confirmed = false;
  const auto confirm = [&confirmed] {
    confirmed = true;
    EndDialog();
  };
  WeakNode second;
  const NodeTree box =
      BuildConfirmBox(std::move(title), std::move(message), buttons, confirm, EndDialog, &second)
          .OnCancel(EndDialog);
  RunDialog(*box, StartingFocus(focus, second));
  ui::GetUiApplication().IgnorePressesFor(0);
  return confirmed;
}

void ShowMessageBox(NodeText title, NodeText message) {
  std::ignore = RunConfirmBox(std::move(title), std::move(message), BoxButtons::kOk);
}

void OpenConfirmBox(NodeText title, NodeText message, Action on_ok, Action on_cancel, BoxFocus focus) {
  // Once answered, the page under the box takes clicks again at once.
  const auto answering = [](Action action) {
    return [action = std::move(action)] {
      ui::GetUiApplication().IgnorePressesFor(0);
      action();
    };
  };
  NodeTree& page = SessionState<OpenBox>().page;
  WeakNode second;
  page = BuildConfirmBox(std::move(title), std::move(message), BoxButtons::kOkCancel,
                         answering(std::move(on_ok)), answering(std::move(on_cancel)), &second)
             .OnCancel(answering(ShowCurrentPage));
  ShowPageNode(*page, StartingFocus(focus, second));
}

}  // namespace setupapp

void ui::ShowInvalidRangeBox(UserData* item) {
  using namespace setupapp;
  // The item is a node only when the edit box is not part of a larger widget.
  WeakNode field;
  if (LayoutNode* page = ShownPage()) {
    ForEachNode(*page, [&](LayoutNode& node) {
      if (&node == item) field = &node;
    });
  }
  ShowMessageBox(engine::kInvalidInputRangeQuery.title, engine::kInvalidInputRangeQuery.message);
  if (field) FocusNode(*field);
}

void ui::ShowLineLimitBox() { std::ignore = setupapp::RunConfirmBox(STR_LINE_LIMIT_TITLE, STR_LINE_LIMIT); }
