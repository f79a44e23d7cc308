// Reading sections of the files in the firmware's volumes.
#pragma once

#include "uefi/pool.h"
#include "uefi/protocols/firmware_volume2.h"

namespace uefi {

// The content of the `instance`-th section of that type in one volume's file.
EFI_STATUS ReadSection(EFI_FIRMWARE_VOLUME2_PROTOCOL& volume, const EFI_GUID& file, uint8_t section_type,
                       size_t instance, Buffer& content);

// The first such section, from the first volume that has it.
std::optional<Buffer> FindSection(const EFI_GUID& file, uint8_t section_type);

}  // namespace uefi
