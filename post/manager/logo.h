// The logo screen of a quiet boot.
#pragma once

#include <string>

#include "engine/images/logo_drawing.h"

namespace post {

// The size, before scaling, of the last picture that ShowPostLogo drew.
engine::PixelSize LastLogoImageSize();

// Draws the board's logo, the OEM badges and the setup prompt, and publishes the boot graphics table.
void ShowPostLogo();

// Whether the logo is to be shown in the monitor's own resolution, and scaled to it.
bool WantsNativeLogo();

// On such a screen, one line of the system font is too small to read.
bool IsUltraHighDefinition(engine::PixelSize screen);

// Sets the monitor's own resolution or, failing that, 1024 x 768.
void SetNativeGraphicsMode();

// Draws a line in the system font. EFI_UNSUPPORTED unless the logo is shown.
EFI_STATUS DrawTextOnLogo(const std::u16string& text, const engine::ImagePosition& position,
                          engine::Pixel foreground, engine::Pixel background);

// Blacks out the screen, and tells the operating system that the logo is no longer on it.
void WipeLogo();

}  // namespace post
