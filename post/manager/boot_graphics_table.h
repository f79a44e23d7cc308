// The ACPI table that hands the POST logo on to the operating system.
#pragma once

#include <optional>

#include "engine/images/graphics_screen.h"
#include "uefi/pool.h"
#include "uefi/protocols/acpi_table.h"

namespace post {

// Publishes a BMP file as what the screen shows in `area`.
void InstallBootGraphicsTable(uefi::Buffer image, const engine::PixelRect& area);

// Takes the table and its image away.
void RemoveBgrt();

}  // namespace post
