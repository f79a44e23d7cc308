// The boot menu that F8 asks for during POST.
#pragma once

namespace setupapp {

// Returns when setup was chosen, or when nothing could be booted.
void ShowGuiBootPopup();

}  // namespace setupapp
