// The ACPI table that hands the POST logo on to the operating system.
#pragma once

#include <optional>

#include "engine/images/graphics_screen.h"
#include "uefi/pool.h"
#include "uefi/protocols/acpi_table.h"

namespace post {

// The resolution in which the logo was drawn. The operating system is started in it.
inline std::optional<engine::PixelSize> PostScreenResolution;

// This driver's copy of the installed table, or null. The table and its image are pool memory without an
// owning type, because the platform's UI override may put its own in their place.
inline EFI_ACPI_BOOT_GRAPHICS_RESOURCE_TABLE* BootGraphicsTable = nullptr;
inline size_t BootGraphicsTableKey = 0;

// Publishes a BMP file as what the screen shows in `area`.
void InstallBootGraphicsTable(uefi::Buffer image, const engine::PixelRect& area);

// Takes the table and its image away.
void RemoveBgrt();

}  // namespace post
