// The drives on the chipset's SATA ports.
#pragma once

#include <string>

namespace setupapp {

inline constexpr size_t kStorageEntryCount = 12;

void BuildStorageList();
// The port's name, and the drive's model and size; empty for a port without a drive.
const std::u16string& GetStorageText(size_t port);

}  // namespace setupapp
