// The user and administrator passwords: what is installed, the prompt, and the access level it grants.
#pragma once

#include "engine/browser/passwords.h"
#include "engine/core/driver_instance.h"

namespace post {

// The content of QELKVBSetup. What the variable is too short to hold reads as zero.
struct PasswordRecord {
  engine::PasswordImage user{};
  engine::PasswordImage administrator{};
  uint8_t quiet_boot = 0;

  ~PasswordRecord();
};
PasswordRecord ReadPasswordRecord();

struct PasswordStatus {
  bool user_installed;
  bool administrator_installed;
};
PasswordStatus GetPasswordStatus();

// The one writer of the access level that a password granted.
void SetAccessLevel(engine::AccessLevel level);

// Also tells the other firmware components, through the SystemAccess variable.
void SetSystemAccess(engine::AccessLevel level);

// Asks until a password is right, and grants its level. kNone after `tries` wrong ones.
engine::AccessLevel PromptForPassword(uint64_t tries);

// Ask for the user password at POST, and for the administrator password at setup entry, unless a level has
// been granted already. Neither returns after three wrong tries. True: a prompt was drawn.
bool CheckPostPassword();
void CheckSetupPassword();

// CheckPostPassword, unless the platform's policy, as it was found when the driver started, waives it.
bool CheckPostPasswordByPolicy();

}  // namespace post
