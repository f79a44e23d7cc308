// Date and time questions, whether they live in the clock, the wake-up timer or a variable.
#pragma once

#include "uefi/base.h"

namespace engine {

struct CONTROL_RECORD;

// Whether it is a date or a time that no variable holds.
bool IsKeptByClock(const CONTROL_RECORD& control);

// A question kept in a variable fills only its own three fields of `time`.
EFI_STATUS GetDateTimeValue(const CONTROL_RECORD& control, EFI_TIME& time);
// In a variable, a field that is out of range keeps its current value.
EFI_STATUS SetDateTimeValue(const CONTROL_RECORD& control, const EFI_TIME& time);

}  // namespace engine
