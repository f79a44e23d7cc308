#include "ui/upcalls.h"

[[gnu::weak]] bool ui::RouteKeyboardPointer(Point) { return false; }
