// Every call that the POST code makes into the layers above it.
#pragma once

namespace post {

// Defined by setupapp/: sets EnterSetupRequested when a secure erase is pending.
void ReadSecureEraseFlag();

}  // namespace post
