// Every call that the POST code makes into the layers above it.
#pragma once

namespace post {

// Defined by setupapp/: requests setup entry when a secure erase is pending.
void ReadSecureEraseFlag();

}  // namespace post
