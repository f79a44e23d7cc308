// The boot manager's variables with a number in their name: Boot####, Driver####, Key####.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "uefi/variables.h"

namespace engine {

struct NumberedVariable {
  std::u16string name;
  uint16_t number;
};

// The global variables whose name is the prefix and four hexadecimal digits, in any case. None on a
// platform without a collation protocol.
std::vector<NumberedVariable> FindNumberedVariables(std::span<const uefi::VariableName> variables,
                                                    std::u16string_view prefix);

// The name under which the global variable of that prefix and number is stored: the standard spelling when
// it exists, as it wins over the others, else the first in another case.
std::optional<std::u16string> FindNumberedVariable(std::u16string_view prefix, uint16_t number);

}  // namespace engine
