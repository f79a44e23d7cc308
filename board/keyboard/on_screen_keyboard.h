// A simple on-screen keyboard, drawn in the system font.
#pragma once

namespace board {

void InstallOnScreenKeyboard();

}  // namespace board
