// Which page is on the screen. The current page is the one to which dialogs and tools return: they are
// shown over it without becoming it.
#pragma once

#include <string_view>

#include "setupapp/nodes/layout_node.h"

namespace setupapp {

// Puts the page in front, refreshes it and gives it the keyboard. The focus goes to `focus`; without one it
// stays where it is on a page that was on show already, and else goes to the first thing that takes it.
// Whatever was shown over the page disappears.
void ShowPageNode(LayoutNode& page, LayoutNode* focus = nullptr);
// The same, with the focus where it was when the page was left.
void ReturnToPage(LayoutNode& page);

// Makes it the current page and returns to it.
void EnterPage(LayoutNode& page);
// Closes whatever is over the current page.
void ShowCurrentPage();

// Null before the first one, or when it has been destroyed.
LayoutNode* CurrentPage();
LayoutNode* ShownPage();
bool IsCurrentPage(PageKind kind);
bool IsShownPage(PageKind kind);

// Shows the page and runs it until EndDialog, then returns to the page that was shown before. Dialogs nest.
// Meanwhile F12 is the only function key.
void RunDialog(LayoutNode& page, LayoutNode* focus = nullptr);
// The same for a page whose list boxes report a chosen row to their nodes, where a dialog's would end it.
void RunToolPage(LayoutNode& page, LayoutNode* focus = nullptr);
// Ends the innermost one.
void EndDialog();
bool IsDialogRunning();

// Draws what has changed without reading any input, for code that is about to keep the loop waiting.
void DrawNow();

// The tooltip, `area` in screen pixels; it grows to hold the text. Showing a page hides it.
void ShowToolTip(std::u16string_view text, const ui::Rect& area);
void HideToolTip();

}  // namespace setupapp
