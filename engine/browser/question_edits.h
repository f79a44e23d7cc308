// What both browsers do when they show a choice, and when the user has changed a value.
#pragma once

#include <functional>
#include <span>

#include "engine/ifr/question.h"

namespace engine {

// Whether choosing an option deletes a boot or driver option. The first option then only invites to choose.
bool IsDeletionQuestion(const CONTROL_RECORD& control);

// The index of the option that has the cached value. A value that is no option is first replaced by the
// default, or else by the smallest option.
size_t SyncSelectedOption(const CONTROL_RECORD& control, std::span<const QuestionOption> options);

// Has `store` write the new value, and then calls back the driver, which may refuse or change it.
void EditQuestion(const CONTROL_RECORD& control, const std::function<EFI_STATUS()>& store);

}  // namespace engine
