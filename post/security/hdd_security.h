// ATA drive passwords: unlocking at POST, the setup page's state, and the freeze before boot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/data/model.h"
#include "uefi/platform/hdd_security.h"

namespace post {

// Starts watching for drives, and prompts for each locked one. False: no screen to restore.
bool RegisterHddSecurityNotify();

// Keeps every drive's passwords from being changed until the next reset.
void FreezeHddSecurity();

// Makes `index` the drive that the setup page shows, and fills in its flags.
void GetHddSecurityStatus(IDE_SECURITY_STATE& state, size_t index);

// Puts the flags of that drive into the stored variable. Returns its label in the driver's own strings, or 0.
EFI_STRING_ID SelectHddSecurityDrive(size_t index);

// `GetHddSecurityStatus` on the cached variable: for another drive, or again for the current one.
void ShowHddSecurityDrive(size_t index);
void RefreshHddSecurityState();

// Without a password: success when the current drive has one for this question. With a password:
// success when it also unlocks the drive.
EFI_STATUS CheckHddPassword(const engine::CONTROL_RECORD& question,
                            std::optional<std::u16string_view> password = std::nullopt);

enum class HddPasswordResult {
  kSet,
  kRefused,          // tell the user; the password must not be stored either
  kNotDriveQuestion  // the caller stores the password in the question's variable
};

// Sets the current drive's password; an empty one removes it.
HddPasswordResult SetHddPasswordFromControl(const engine::CONTROL_RECORD& control,
                                            std::u16string_view password);

}  // namespace post
