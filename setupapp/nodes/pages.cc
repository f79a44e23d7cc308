#include "setupapp/nodes/pages.h"

#include "setupapp/dialogs/keyboard_bridge.h"
#include "setupapp/nodes/refresh.h"
#include "setupapp/session/session_state.h"
#include "uefi/scope.h"
#include "ui/core/application.h"
#include "ui/core/compositor.h"
#include "ui/core/focus_chain.h"
#include "ui/core/pointer_dispatcher.h"
#include "ui/core/screen.h"
#include "ui/core/update_task.h"
#include "ui/text/text_label.h"
#include "ui/widgets/list_box.h"

namespace setupapp {
namespace {

struct Dialog {
  bool ended = false;
  // The toolkit ends all modal loops together, so this one goes on after a dialog that it opened.
  bool interrupted = false;
};

struct Display {
  WeakNode current;
  WeakNode shown;
  Dialog* dialog = nullptr;  // the innermost
};

Display& State() { return SessionState<Display>(); }

// An edit field commits when it loses the focus, so this may run any handler.
void LeaveShownPage() {
  LayoutNode* focused = FocusedNode();
  if (focused && &focused->Root() == ShownPage()) ShownPage()->last_focus = focused;
  ui::GetPointerDispatcher().CancelPointerCaptures();
  ui::GetFocusChain().Clear();
}

// Hiding what cannot be seen anyway spares the compositor, and keeps it from showing through a later dialog.
void RaisePage(const LayoutNode& page) {
  ui::CView& view = *page.view;
  const bool is_mode = page.page_kind == PageKind::kAdvancedMode || page.page_kind == PageKind::kKyMode;
  bool covered = is_mode;
  for (ui::CView& other : view.GetParent()->Children()) {
    if (&other == &view) {
      covered = covered || view.IsVisible();
    } else if (covered && FindNodeOfView(&other)) {
      other.SetVisible(false);
    }
  }
  view.BringToFront();
  view.SetVisible(true);
}

void RunModally(LayoutNode& page, LayoutNode* focus, bool lists_end_it) {
  const WeakNode before = ShownPage() == &page ? nullptr : ShownPage();
  {
    Dialog dialog;
    if (State().dialog) State().dialog->interrupted = true;
    const uefi::ScopedValue innermost(State().dialog, &dialog);
    const uefi::ScopedValue active(ui::GetUiApplication().GetModalListAnswer().ModalDialogActive,
                                   lists_end_it);
    ShowPageNode(page, focus);
    ui::GetUiApplication().ForgetPrimaryButton();
    do {
      dialog.interrupted = false;
      ui::GetUiApplication().RunModalLoop();
    } while (dialog.interrupted && !dialog.ended);
  }
  before ? ReturnToPage(*before) : ShowCurrentPage();
}

}  // namespace

void ShowPageNode(LayoutNode& page_node, LayoutNode* focus_node) {
  const WeakNode page = &page_node;
  const WeakNode focus = focus_node;
  HideToolTip();
  if (page != ShownPage()) LeaveShownPage();
  if (!page) return;

  State().shown = page;
  if (page->dirty == Dirty::kRebuild) DestroyNodeWidgets(*page);
  CreateNodeWidgets(*page);
  RaisePage(*page);
  RefreshNodeTree(*page);
  SyncOnScreenKeyboard(page->page_kind == PageKind::kWithKeyboard);

  if (focus && focus != FocusedNode()) FocusNode(*focus);
  if (page && page == ShownPage() && !FocusedNode()) ui::GetFocusChain().FocusFirst();
  ui::GetPointerDispatcher().RefreshHover();
}

void ReturnToPage(LayoutNode& page) {
  ShowPageNode(page, &page == ShownPage() ? nullptr : static_cast<LayoutNode*>(page.last_focus));
}

void EnterPage(LayoutNode& page) {
  State().current = &page;
  ReturnToPage(page);
}

void ShowCurrentPage() {
  if (CurrentPage()) ReturnToPage(*CurrentPage());
}

LayoutNode* CurrentPage() { return State().current; }
LayoutNode* ShownPage() { return State().shown; }
bool IsCurrentPage(PageKind kind) { return CurrentPage() && CurrentPage()->page_kind == kind; }
bool IsShownPage(PageKind kind) { return ShownPage() && ShownPage()->page_kind == kind; }

void RunDialog(LayoutNode& page, LayoutNode* focus) { RunModally(page, focus, /*lists_end_it=*/true); }
void RunToolPage(LayoutNode& page, LayoutNode* focus) { RunModally(page, focus, /*lists_end_it=*/false); }

void EndDialog() {
  if (!State().dialog) return;
  State().dialog->ended = true;
  ui::GetUiApplication().ExitModalLoop();
}

bool IsDialogRunning() { return State().dialog != nullptr; }

void DrawNow() {
  ui::GetUpdateList().Flush();
  ui::GetCompositor().Update();
}

void ShowToolTip(std::u16string_view text, const ui::Rect& area) {
  ui::CToolTip& tooltip = ui::GetUiScreen().GetToolTip();
  tooltip.GetView().SetFrame(area);
  tooltip.SetText(text);
  tooltip.GetView().SetVisible(true);
}

void HideToolTip() { ui::GetUiScreen().GetToolTip().GetView().SetVisible(false); }

}  // namespace setupapp
