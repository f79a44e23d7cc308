// The board's signature policy: a flash driver must carry an Authenticode signature by the board's own key.
#pragma once

#include "uefi/bytes.h"

namespace board {

// Whether the first signature in the PE32+ image is by the certificate's key, and is for these very bytes.
bool HasAuthenticodeSignature(ByteSpan image, ByteSpan certificate);

void InstallSignaturePolicy();

}  // namespace board
