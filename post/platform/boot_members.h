// The board's additions to a boot attempt.
#pragma once

namespace post {

// Copies the ACPI and SMBIOS entry points to the legacy BIOS region, where some EFI loaders look for them.
void PublishLegacyRegionRecords();

// Blanks the ACPI one again, so that a legacy system finds only that of the legacy BIOS.
void ClearLegacyRsdpCopy();

// Tell the platform that an EFI boot option starts, and that it has returned.
void NotifyBeforeEfiBoot();
void NotifyAfterEfiBoot();

}  // namespace post
