// The engine's limits, which are reported but not enforced.
#pragma once

#include <cstddef>

namespace engine {

// Each tells the user when the count has reached its limit.
void CheckVariableLimit(size_t variables);
void CheckControlLimit(size_t controls_of_page);

}  // namespace engine
