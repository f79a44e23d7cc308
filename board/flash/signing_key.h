// The public half of a key that signs firmware: RSA with SHA-256.
#pragma once

#include <array>
#include <initializer_list>

#include "uefi/bytes.h"

namespace board {

using Digest = std::array<uint8_t, 32>;

// Of the pieces, one after the other.
Digest Sha256(std::initializer_list<ByteSpan> pieces);

// `certificate` is in DER. It is only the key's container: its dates and its issuer do not count.
bool IsSignedBy(ByteSpan certificate, const Digest& digest, ByteSpan signature);

// The board maker's, which the build generates.
ByteSpan BoardCertificate();

}  // namespace board
