// Every route to an operating system. These return only when the launch fails or the image exits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "uefi/device_path.h"

namespace post {

// Launches Boot####. `order_tail` is BootOrder from this option on: the legacy BIOS tries the
// devices of its legacy options in turn.
EFI_STATUS LaunchBootOptionNumber(uint16_t number, std::span<const uint16_t> order_tail = {});

// Launches the n-th boot entry in BootOrder order, counting only the enabled ones.
EFI_STATUS LaunchBootEntry(size_t enabled_entry);

// The same for a menu that indexes all entries, as GetBootEntryName does. The entry that the user
// chose is launched even when it is disabled.
EFI_STATUS LaunchListedBootEntry(size_t entry);

// Tries each firmware volume, or each file system, until the file starts and reports success.
EFI_STATUS LaunchFvFile(const EFI_GUID& file);
EFI_STATUS LaunchFilePath(std::u16string_view file_name);

// Whether a failed launch is reported as a status code.
enum class ReportFailure : bool { kNo, kYes };

// The launch itself, of a UEFI image or a legacy device.
EFI_STATUS LaunchBootImage(const uefi::DevicePath& path, MutableByteSpan load_options, ReportFailure report);

}  // namespace post
