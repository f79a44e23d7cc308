// Setting, changing and clearing the password of a question.
#pragma once

#include "engine/data/model.h"

namespace setupapp {

void ShowPasswordEditor(const engine::CONTROL_RECORD& control);

}  // namespace setupapp
