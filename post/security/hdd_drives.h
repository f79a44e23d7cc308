// The drives that have ATA security, and the commands that take a password to them.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "uefi/event.h"
#include "uefi/platform/hdd_security.h"
#include "uefi/scope.h"

namespace post {

// What is known of the drives that have ATA security: their records, the drive that the setup page shows,
// and whether they were frozen. It belongs to the POST pass and lives as long as it, since each drive's
// interface is given the addresses of the platform's view of the records.
class DriveSecurity : public uefi::InForce<DriveSecurity> {
 public:
  ~DriveSecurity();

  std::vector<HDD_SECURITY_DEVICE> drives;
  std::vector<EFI_HANDLE> enumerated_handles;

  // The platform's view of `drives`.
  HDD_SECURITY_DEVICE* HddDriveList = nullptr;
  uint16_t HddDriveCount = 0;

  // The drive that the setup page shows.
  size_t CurrentHddDrive = 0;

  // The drives have been frozen, and take no more passwords.
  bool HddFrozen = false;

  // Signalled for each drive that its driver has made ready for a password.
  uefi::Event drives_ready;
  bool first_notification = false;
};

// Brings the list up to date. A drive that was listed before keeps its record.
std::span<HDD_SECURITY_DEVICE> EnumerateHddSecurityDrives();

// Null when there is no such drive.
HDD_SECURITY_DEVICE* GetHddDrive(size_t index);

// The drive's ATA security word; nothing when it does not answer.
std::optional<uint16_t> ReadSecurityStatus(const HDD_SECURITY_DEVICE& drive);

// EFI_ACCESS_DENIED when the drive refuses. It remembers a password that works.
EFI_STATUS UnlockHdd(std::u16string_view password, HDD_SECURITY_DEVICE& drive, HDD_PASSWORD_TYPE type);

// An empty password removes the one that unlocked the drive. False when the drive refuses.
bool SetHddPassword(const HDD_SECURITY_DEVICE& drive, std::u16string_view password, HDD_PASSWORD_TYPE type);

}  // namespace post
