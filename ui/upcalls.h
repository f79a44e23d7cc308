// What the toolkit asks of the setup application above it.
#pragma once

#include "ui/core/geometry.h"

namespace ui {

struct UserData;

// Whether the pointer is over the on-screen keyboard, which then has its buttons to itself.
bool RouteKeyboardPointer(Point at);

enum class KeyboardMode { kDecimal = 1, kHexadecimal, kText };

// An edit box asks for the keyboard when it is clicked, and gives it up when the edit ends.
void ShowOnScreenKeyboard(KeyboardMode mode);
void HideOnScreenKeyboard();

// Runs the "Invalid Input Range" box, then shows the page again with the focus on the edit box of `item`.
void ShowInvalidRangeBox(UserData* item);
// Shows the warning that a text may have nine lines at most.
void ShowLineLimitBox();

}  // namespace ui
