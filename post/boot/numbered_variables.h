// The boot manager's variables with a number in their name, and those that hold a count.
#pragma once

#include "engine/variables/numbered_variables.h"
#include "uefi/variables.h"

namespace post {

using engine::FindNumberedVariable;
using engine::FindNumberedVariables;
using engine::NumberedVariable;

// Writes the u16 that tells the forms how many rows a list has.
void PublishCount(const char16_t* name, const EFI_GUID& guid, uint16_t count);

}  // namespace post
