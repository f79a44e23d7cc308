// The box with a progress bar. It reads no input, so it may be drawn while the setup's loop is kept waiting.
#pragma once

#include <string_view>

namespace setupapp {

// The pointer is off from here until the box is closed.
void OpenProgressBox(std::u16string_view title, std::u16string_view message, size_t percent = 0);
void UpdateProgressBox(std::u16string_view title, std::u16string_view message, size_t percent);
// Returns to the page that was shown before.
void CloseProgressBox();

}  // namespace setupapp
