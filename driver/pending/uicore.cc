#include "engine/core/hooks.h"
#include "engine/ifr/notifications.h"
#include "ui/upcalls.h"

[[gnu::weak]] bool ui::RouteKeyboardPointer(Point) { return false; }
[[gnu::weak]] void engine::ProcessHiiNotifyQueue() {}
[[gnu::weak]] engine::KeyAction engine::HookMapKey(const KEY_RECORD&) { return {}; }
