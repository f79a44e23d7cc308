// The shape of the variable cache, and the variables whose place in it is fixed.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The bytes of each variable of the live variable table. An empty entry is not loaded.
using VARIABLE_CACHE = std::vector<std::vector<uint8_t>>;

// resources/setup_data.toml puts the variables at these indices.
enum FixedVariable : uint32_t {
  kSetupVariable = 0,
  kLanguageVariable = 1,
  kTimeoutVariable = 2,
  kUserDefaultsVariable = 3,
  kSystemAccessVariable = 4,
  kPasswordVariable = 5,
  kHddSecurityVariable = 6,
  kBootOrderVariable = 7,
  kLegacyDevOrderVariable = 8,
  kDeleteBootOptionVariable = 9,
  kAddBootOptionVariable = 10,
  kBootOptionCountVariable = 11,
  kBootEntryCountVariable = 12,
  kLanguageCodesVariable = 13,
  kLegacyGroupCountVariable = 14,
  kLegacyDeviceCountVariable = 15,
  kDynamicPageCountVariable = 18,
  kDriverOptionCountVariable = 22,
  kDriverOrderVariable = 23,
  kAddDriverOptionVariable = 24,
  kDeleteDriverOptionVariable = 25,
  kHealthControllerCountVariable = 47,
};

}  // namespace engine
