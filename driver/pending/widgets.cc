// Temporary stand-ins for what the edit boxes need of the setup application.
#include "ui/upcalls.h"

[[gnu::weak]] void ui::ShowOnScreenKeyboard(KeyboardMode) {}
[[gnu::weak]] void ui::HideOnScreenKeyboard() {}
[[gnu::weak]] void ui::ShowInvalidRangeBox(UserData*) {}
[[gnu::weak]] void ui::ShowLineLimitBox() {}
