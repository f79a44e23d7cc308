// The hook members that belong to the engine itself.
#pragma once

#include <cstdint>
#include <span>

namespace engine {

// Scrambles a UCS-2 password image; scrambling it again restores it.
void EncodePasswordInPlace(std::span<uint8_t> image);

// Turns off Software Settings Preservation on unlocked drives that have a password, so that they
// lock again at the reset which follows setup.
void DisableSataSettingsPreservation();

// Resets the platform when another driver has asked for it.
void ResetIfRequested();

}  // namespace engine
