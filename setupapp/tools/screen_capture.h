// Saving a picture of the screen to a USB drive.
#pragma once

namespace setupapp {

void ScreenCaptureKey();  // F12

}  // namespace setupapp
