// The walk through one form, which makes a control of each statement, question and validation condition.
#pragma once

#include <vector>

#include "engine/data/model.h"
#include "engine/ifr/variable_stores.h"

namespace engine {

// Adds the form's controls to `page`, which has its handle and flags. `conditions` are those around the whole
// form. The destinations of references are left to the caller.
void WalkFormOpcodes(IfrOp form, std::vector<IfrOp> conditions, VariableStores& stores,
                     bool reuse_freed_controls, PAGE_RECORD& page);

}  // namespace engine
