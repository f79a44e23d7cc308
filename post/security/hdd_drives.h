// The drives that have ATA security, and the commands that take a password to them.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "uefi/platform/hdd_security.h"

namespace post {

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

// The drives have been frozen, and take no more passwords.
inline bool HddFrozen = false;

}  // namespace post
