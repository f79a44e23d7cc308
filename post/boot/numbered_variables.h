// The boot manager's variables with a number in their name, and those that hold a count.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "uefi/variables.h"

namespace post {

struct NumberedVariable {
  std::u16string name;
  uint16_t number;
};

// The global variables whose name is the prefix and four hexadecimal digits, in any case. None on a
// platform without a collation protocol.
std::vector<NumberedVariable> FindNumberedVariables(std::span<const uefi::VariableName> variables,
                                                    std::u16string_view prefix);

// Writes the u16 that tells the forms how many rows a list has.
void PublishCount(const char16_t* name, const EFI_GUID& guid, uint16_t count);

}  // namespace post
