// Reading the board's large variables, whose fields are known by their offsets.
#pragma once

#include <optional>

#include "uefi/bytes.h"

namespace post {

// Exactly `size` bytes, with zeros for those that the variable lacks. Nothing when it cannot be read.
std::optional<ByteVector> ReadPaddedVariable(const char16_t* name, const EFI_GUID& guid, size_t size);

// The same for Setup.
std::optional<ByteVector> ReadStoredSetup();

// Whether Setup has the compatibility support module on.
inline constexpr size_t kCsmStateOffset = 4655;
inline constexpr uint8_t kCsmOn = 1;
inline constexpr uint8_t kCsmOff = 2;

}  // namespace post
