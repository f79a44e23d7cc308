// The board's on-screen keyboard, shown in a window of the graphical setup.
#pragma once

namespace setupapp {

// The keyboard button. A keyboard opened with it stays open when an edit field loses the focus.
void ToggleKeyboardWindow();
void CloseKeyboardWindow();

// After a page was shown: keeps the keyboard up over a page of PageKind::kWithKeyboard, else puts it away.
void SyncOnScreenKeyboard(bool page_keeps_it);

}  // namespace setupapp
