// Where references lead, and which page is whose parent.
#pragma once

#include <span>

#include "engine/data/model.h"

namespace engine {

// Links the pages of one form set, given in the order of their forms: each reference gets the page of its
// form, and each page but the first gets the last page that refers to it as its parent.
void MapFormSetForms(std::span<PAGE_RECORD* const> pages);

// Follows, on every live page, the references that name a question, a form set or a device.
void ResolveReferences();

}  // namespace engine
