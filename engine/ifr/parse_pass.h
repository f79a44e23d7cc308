// The parse pass, which joins the compiled setup data and the HII database's form sets into the live model.
#pragma once

#include "uefi/base.h"

namespace engine {

// Builds the model afresh, publishes DynamicPageCount and starts to follow the HII database.
EFI_STATUS ParseDynamicFormSets();

// Goes back to the compiled tables, and stops following the HII database and the refresh event groups.
void FreeDynamicPages();

// The number of form sets that were parsed from their IFR.
uint64_t GetDynamicPageCount();
// Also writes it to the variable of that name and reloads its cache entry.
void SetDynamicPageCount(uint64_t count);

}  // namespace engine
