// Reading the board's large variables, whose fields are known by their offsets.
#pragma once

#include <optional>

#include "uefi/bytes.h"
#include "uefi/platform/setup_layout.h"

namespace post {

// Exactly `size` bytes, with zeros for those that the variable lacks. Nothing when it cannot be read.
std::optional<ByteVector> ReadPaddedVariable(const char16_t* name, const EFI_GUID& guid, size_t size);

// The same for Setup.
std::optional<ByteVector> ReadStoredSetup();

}  // namespace post
