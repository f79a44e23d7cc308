// What a question's flags and scope add to its control record.
#pragma once

#include "engine/data/model.h"

namespace engine {

// Fills in the flags, the refresh period, the device path and the defaults. The control has its handle,
// opcode and conditions already.
void ReadQuestionDetails(CONTROL_RECORD& control, bool on_standard_form);

}  // namespace engine
