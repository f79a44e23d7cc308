// Turns the IFR of one form set into pages, controls and variables of the live model.
#pragma once

#include "engine/ifr/form_sets.h"

namespace engine {

enum class PageSlots {
  kAppend,
  // A form goes back into the first freed slot of its id, if it has as many controls as before.
  kReuseFreed,
};

// EFI_ABORTED for a form set that is not meant for the setup: one of another class, which gets no pages, and
// that of Driver Health, which does.
EFI_STATUS ParseFormSet(FORM_SET_ITEM& item, PageSlots slots = PageSlots::kAppend);

}  // namespace engine
