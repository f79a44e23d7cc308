// The popup that boots a chosen entry.
#pragma once

#include <cstddef>

namespace setupapp {

void ShowBootMenu();

// Boots an entry of the boot manager's list. Should that return, the current page is shown again.
void BootFromSetup(size_t entry);

}  // namespace setupapp
