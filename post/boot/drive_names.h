// Names that tell the user which drive an option boots, and which connector that drive sits on.
#pragma once

#include <optional>
#include <string>

#include "uefi/device_path.h"
#include "uefi/protocols/legacy_bios.h"

namespace post {

// The chipset functions that a path leads through.
struct DriveConnector {
  bool sata_controller = false;
  bool first_m2_port = false;
  bool second_m2_port = false;
};

struct BootDeviceProbe {
  DriveConnector connector;
  std::u16string size_text;  // " (512MB) ", or empty when the path leads to no drive with a medium
};

// The first SATA port shares its lanes with the first M.2 socket. A pad reads low while that is in use.
bool IsFirstSataPortInM2Socket();

BootDeviceProbe ProbeBootDevicePath(const uefi::DevicePath& path);

// In bytes, of the whole disk that `path` leads to; nothing without a medium. Every page that tells a
// drive's size in MB takes it from here, in units of 2^20 bytes, so that one drive has one size.
std::optional<uint64_t> GetDiskSize(const uefi::DevicePath& path);

// The name that the storage driver gives the disk that holds `handle`; empty without one.
std::u16string GetDriveModelName(EFI_HANDLE handle);

// The description of a short-form hard-drive option with its drive's connector and model; nothing
// when it is to stay as it is.
std::optional<std::u16string> GetBootDeviceDisplayName(const uefi::DevicePath& path,
                                                       const std::u16string& description);

// Gives those names to the boot options, for setup and the boot menu.
void RenameHardDriveBootOptions();

// A legacy device's name with its M.2 socket and its size.
std::u16string AddLegacySlotName(std::u16string name, const BBS_TABLE& device);

std::u16string WithoutTrailingBlanks(std::u16string text);

}  // namespace post
