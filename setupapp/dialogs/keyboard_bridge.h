// The board's on-screen keyboard.
#pragma once

namespace setupapp {

// After a page was shown: keeps the keyboard up over a page of PageKind::kWithKeyboard, else puts it away.
void SyncOnScreenKeyboard(bool page_keeps_it);

}  // namespace setupapp
