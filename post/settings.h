// The build settings of the platform hook members. driver/settings.cc gives their values.
#pragma once

#include <array>
#include <cstdint>

namespace post {

// Mask the two 64-bit fields of the Ep variable. Every component that reads it needs the same values.
extern const uint64_t kEpMaskA;
extern const uint64_t kEpMaskB;

// The SHA-256 digests of the Secure Boot keys that the setup pages single out, such as the board's test keys.
using Sha256Digest = std::array<uint8_t, 32>;
extern const std::array<Sha256Digest, 2> kKnownKeyDigests;

}  // namespace post
