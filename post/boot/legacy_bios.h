// The legacy BIOS's table of devices, and the priorities that tell it which to try first.
#pragma once

#include <optional>
#include <span>

#include "post/boot/load_option.h"
#include "uefi/protocols/legacy_bios.h"

namespace post {

// Null on a platform without one.
EFI_LEGACY_BIOS_PROTOCOL* LocateLegacyBios();

struct BbsInfo {
  std::span<BBS_TABLE> devices;
  std::span<const HDD_INFO> channels;

  // Indices come from a variable, so these two answer for any: null, and an empty path.
  BBS_TABLE* Find(size_t index) const { return index < devices.size() ? &devices[index] : nullptr; }
  uefi::DevicePath PathOf(size_t index) const;
};

std::optional<BbsInfo> GetBbsInfo();

// Numbers the devices of the legacy options in `order_tail` or, without one, those of `option`.
EFI_STATUS SetBbsPriorities(const BOOT_OPTION& option, std::span<const uint16_t> order_tail);

// Puts one device of the option first, and all other enabled devices behind it in boot order.
EFI_STATUS PrioritizeLegacyDevice(const BOOT_OPTION& option, size_t device);

}  // namespace post
