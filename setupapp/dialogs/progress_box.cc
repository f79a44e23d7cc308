#include "setupapp/dialogs/progress_box.h"

#include "engine/strings/format.h"
#include "engine/strings/hii_strings.h"
#include "setupapp/dialogs/dialog_style.h"
#include "setupapp/nodes/pages.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "strings/dialogs.h"
#include "ui/core/application.h"
#include "ui/core/screen.h"

namespace setupapp {
namespace {

using namespace ui;
using namespace ui::style;

constexpr size_t kComplete = 100;

struct ProgressBox {
  std::u16string title;
  std::u16string message;
  size_t percent = 0;
  std::u16string percent_text;
  // Fetched early: updates may come from a timer, at a priority too high for reading variables.
  std::u16string percent_format = engine::OwnString(STR_PROGRESS_PERCENT);

  WeakNode shown_before;
  NodeTree page;
};

ProgressBox& State() { return SessionState<ProgressBox>(); }

Node BuildProgressBox() {
  return DialogPage().OnCancel([] {}).Holding({
      DialogBand(kDialogTop, 350),
      DialogTitle([] { return State().title; }, {At(225, 254), Width(600)}),
      DialogText([] { return State().message; }, {At(225, 304), Width(600)}),
      DialogText([] { return State().percent_text; }, {At(300, 404), Width(400)}),
      Node(NODE_TYPE_PROGRESS, {Frame(300, 450, 400, 30)})
          .Model(MODEL_KIND_PROGRESS)
          .Value(VALUE_KIND_S64, [] { return State().percent; }),
  });
}

void SetPointerRunning(bool running) {
  GetUiScreen().GetCursor().GetView().SetVisible(running);
  if (const CMousePointerSource* source = GetUiApplication().GetPointerSource()) {
    GUI_MOUSE_PROTOCOL& mouse = source->GetMouse();
    mouse.SetMode(&mouse, running ? GuiMousePolled : GuiMouseStopped);
  }
}

void Draw(std::u16string_view title, std::u16string_view message, size_t percent) {
  ProgressBox& box = State();
  box.title = title;
  box.message = message;
  box.percent = std::min(percent, kComplete);
  if (!box.page) {
    box.shown_before = ShownPage();
    box.page = BuildProgressBox();
  }
  if (ShownPage() != box.page.get()) ShowPageNode(*box.page);
  UpdateNodes(*box.page);
  DrawNow();
}

}  // namespace

void OpenProgressBox(std::u16string_view title, std::u16string_view message, size_t percent) {
  State().percent_text.clear();
  SetPointerRunning(false);
  Draw(title, message, percent);
}

void UpdateProgressBox(std::u16string_view title, std::u16string_view message, size_t percent) {
  State().percent_text = engine::FormatText(State().percent_format, std::min(percent, kComplete));
  Draw(title, message, percent);
}

void CloseProgressBox() {
  ProgressBox& box = State();
  SetPointerRunning(true);
  if (!box.page) return;
  box.shown_before ? ReturnToPage(*box.shown_before) : ShowCurrentPage();
  box.page.reset();
  DrawNow();
}

}  // namespace setupapp
