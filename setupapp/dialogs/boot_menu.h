// The popup that boots a chosen entry.
#pragma once

namespace setupapp {

void ShowBootMenu();

}  // namespace setupapp
