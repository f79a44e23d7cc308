// The ACPI table that hands the POST logo on to the operating system.
#pragma once

#include <optional>

#include "engine/images/graphics_screen.h"

namespace post {

// The resolution in which the logo was drawn. The operating system is started in it.
inline std::optional<engine::PixelSize> PostScreenResolution;

// Takes the table and its image away.
void RemoveBgrt();

}  // namespace post
