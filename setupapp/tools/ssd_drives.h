// The solid-state drives on the board's SATA ports, and erasing one with its own security erase.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "uefi/ata.h"
#include "uefi/platform/sata_bus.h"

namespace setupapp {

struct SSD_DRIVE_ENTRY {
  SATA_DEVICE* device;
  std::u16string model;
  std::u16string serial_number;
  std::optional<uint64_t> capacity;  // in bytes
  uint16_t security;
  uint64_t erase_seconds;  // as the drive estimates them; never 0

  bool Is(uefi::ata::Security state) const { return security & state; }
};

enum class EraseResult : uint8_t {
  kErased,
  kFrozen,
  kPasswordNotSet,
  kNotIdentified,  // the drive does not answer, or another has taken its place
  kEraseFailed,
  kPrepareFailed,
  kRefused,  // the drive aborted the erase, as it does under somebody else's password
};

// Nothing when the drive does not answer or is not solid-state.
std::optional<SSD_DRIVE_ENTRY> ReadDriveInfo(SATA_DEVICE& device);
std::vector<SSD_DRIVE_ENTRY> EnumerateSecureEraseDrives();

// Returns when the drive has finished, and keeps the entry's state up to date. Whatever fails, the password
// that the erase needs is taken off again.
EraseResult EraseDrive(SSD_DRIVE_ENTRY& drive);

}  // namespace setupapp
