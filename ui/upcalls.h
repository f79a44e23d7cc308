// What the toolkit asks of the setup application above it.
#pragma once

#include "ui/core/geometry.h"

namespace ui {

// Whether the pointer is over the on-screen keyboard, which then has its buttons to itself.
bool RouteKeyboardPointer(Point at);

}  // namespace ui
