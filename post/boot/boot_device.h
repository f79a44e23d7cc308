// Finding the device that a short-form boot path means.
#pragma once

#include <optional>

#include "uefi/device_path.h"

namespace post {

// The handles with that protocol whose paths lead to the handle's, nearest first.
std::vector<EFI_HANDLE> FindParents(EFI_HANDLE handle, const EFI_GUID& protocol);

// The full path for one that begins with a partition's node; nothing when it begins otherwise, or
// no disk has that partition.
std::optional<uefi::DevicePath> ExpandHardDrivePath(const uefi::DevicePath& short_path);

// For a USB Class or USB WWID path: a partition of a matching device that holds a loadable
// removable-media file. Null when there is none.
EFI_HANDLE BootRemovableMediaDefault(const uefi::DevicePath& path);

// The removable-media file of the device that `path` names, when it names one and no file.
std::optional<uefi::DevicePath> FindRemovableMediaFile(const uefi::DevicePath& path);

// LoadImage as a boot selection. `image` is set only on success.
EFI_STATUS LoadBootImage(const uefi::DevicePath& path, EFI_HANDLE& image);

}  // namespace post
