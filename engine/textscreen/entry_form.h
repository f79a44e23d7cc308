// The entry form: several labelled edit fields in one popup.
#pragma once

#include <cstdint>

#include "uefi/base.h"
#include "uefi/platform/post_manager.h"

namespace engine {

// Takes the arguments of ShowPostSelection. The fields' buffers are written only on success. EFI_ABORTED
// on Esc; EFI_UNSUPPORTED without strings or title, or when the form does not fit on the screen.
EFI_STATUS RunSelectionPopup(EFI_HII_HANDLE strings, EFI_STRING_ID title, FORM_FIELD* fields, uint16_t count,
                             FORM_FIELD_FILTER filter);

}  // namespace engine
