// The one-of questions whose options come from the boot manager's lists instead of from the forms.
// Each function rewrites a copy of the question's control.
#pragma once

#include "engine/data/model.h"

namespace post {

// One option for each language. The control's texts move into the driver's own package.
void FillLanguageOptions(engine::CONTROL_RECORD& control);

// One option for each load option that is not hidden, and "Disabled". `current` is the list index
// of the option that is marked as the default.
void FillBootOptionChoices(engine::CONTROL_RECORD& control, size_t current);
void FillDriverOptionChoices(engine::CONTROL_RECORD& control, size_t current);

// The same for the devices of CurrentLegacyGroup. The control's offset, until now one within the
// group's entries, becomes one within the whole image.
void FillLegacyDeviceChoices(engine::CONTROL_RECORD& control, size_t current);

}  // namespace post
