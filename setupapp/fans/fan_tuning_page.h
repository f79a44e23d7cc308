// W-Fan: the page that edits the fan curves. Each choice goes into the cached settings at once.
#pragma once

namespace setupapp {

// Builds the page from the settings as they are now.
void ShowFanTuningPage();
void FanTuningKey();  // F6

}  // namespace setupapp
