// SSD Secure Erase: the page that lists the drives, and the warnings on the way to erasing one.
#pragma once

namespace setupapp {

// Makes it the current page; in RAID mode, says why it cannot.
void SecureEraseAction();

}  // namespace setupapp
