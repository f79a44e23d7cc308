// The files that QEMU hands to firmware through its configuration device (-fw_cfg).
#pragma once

#include <optional>
#include <string_view>

#include "uefi/pool.h"

namespace board {

std::optional<uefi::Buffer> ReadQemuFile(std::string_view name);

}  // namespace board
