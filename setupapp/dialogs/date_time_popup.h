// The popup that sets the real-time clock.
#pragma once

namespace setupapp {

void OpenDateTimePopup();

}  // namespace setupapp
