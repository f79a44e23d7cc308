// The box with a title, a message and one or two buttons. Its texts are string ids, texts or functions.
#pragma once

#include "setupapp/nodes/node.h"
#include "setupapp/nodes/pages.h"

namespace setupapp {

// The numbers are the modes that other drivers pass.
enum class BoxButtons : uint8_t { kOk = 1, kOkCancel = 2, kYesNo = 3 };
// Where the focus starts. A question whose "Ok" cannot be undone, or throws the user's work away, starts on
// the second button and takes no click at first, so that neither an Enter key held or repeated since the
// question before nor the second click of a double click can answer it.
enum class BoxFocus : uint8_t { kFirst, kSecond };

// Waits for the answer, true for the first button, and returns to the page that was shown before.
[[nodiscard]] bool RunConfirmBox(NodeText title, NodeText message, BoxButtons buttons = BoxButtons::kOkCancel,
                                 BoxFocus focus = BoxFocus::kFirst);
// The same with "Ok" alone.
void ShowMessageBox(NodeText title, NodeText message);

// Shows the box and returns at once. Each action must show a page or leave setup; Escape shows the current
// page.
void OpenConfirmBox(NodeText title, NodeText message, Action on_ok, Action on_cancel = ShowCurrentPage,
                    BoxFocus focus = BoxFocus::kFirst);

}  // namespace setupapp
