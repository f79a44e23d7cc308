// A SATA drive with the ATA security feature, which QEMU's own drives lack. It holds no data.
#pragma once

#include "uefi/base.h"

namespace board {

// What the drive remembers without power: the CRC-32 of each password's characters, or 0 for none.
// The variable stands for the drive's own medium, and protects nothing.
struct SecureDriveMedium {
  static constexpr char16_t kName[] = u"SampleDrivePasswords";
  static constexpr EFI_GUID kGuid = "7D1E6B38-52A4-4C9F-8E07-B3F9A6145CD2"_guid;

  uint32_t user;
  uint32_t master;
};

// Powers the drive up, locked if it has a user password, and says that it is ready to be unlocked.
void InstallSecureDrive();

}  // namespace board
