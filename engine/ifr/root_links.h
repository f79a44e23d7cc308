// The links of the root page, which lead to every form set and to the board's main forms.
#pragma once

#include "engine/data/model.h"

namespace engine {

// Adds the root page to the empty page table. Its compiled links are bound to the form sets that are present.
void AddRootPage();

// Links a form set that was parsed, or moves the link that it has.
void LinkFormSet(EFI_HII_HANDLE hii_handle, uint16_t first_page);

// Links a compiled page, if it is one of the board's main forms.
void LinkIfMainForm(const PAGE_RECORD& page);

// Hides the links to a form set that was removed.
void UnlinkFormSet(EFI_HII_HANDLE hii_handle);

}  // namespace engine
