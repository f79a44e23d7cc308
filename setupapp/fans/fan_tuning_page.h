// W-Fan: the page that edits the fan curves.
#pragma once

namespace setupapp {

void FanTuningKey();  // F6

}  // namespace setupapp
