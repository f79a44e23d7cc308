// Questions whose stored value changes behind the user's back.
#pragma once

#include <optional>

#include "uefi/base.h"

namespace engine {

struct CONTROL_RECORD;

// Takes the stored value into the cache. When it is the same, an interactive question's driver is
// asked to retrieve it instead.
EFI_STATUS RefreshControlValue(const CONTROL_RECORD& control);

// A driver signalled the control's refresh event group. The stored value is taken as above; when it was new
// and the question is interactive, the driver is told of the change.
EFI_STATUS OnRefreshEventGroup(const CONTROL_RECORD& control);

// The position of a question among the controls of a page.
std::optional<size_t> FindQuestionInPage(size_t page_index, uint16_t question_id);

}  // namespace engine
