// SSD Secure Erase.
#pragma once

namespace setupapp {

void SecureEraseAction();
// Makes it the current page, after the reset that thawed the drives.
void ResumeSecureErase();

}  // namespace setupapp
