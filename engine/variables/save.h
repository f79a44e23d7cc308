// Storing the edited values, or throwing them away.
#pragma once

#include <functional>

#include "uefi/base.h"

namespace engine {

class SaveBatch;
// Queues writes of the caller's own that belong to the same save, so that they are made whole with it.
using MoreWrites = std::function<void(SaveBatch&)>;

// The one writer of whether a change waits for a reset, which follows when setup ends.
void SetResetRequired(bool required);
// The one writer of whether something was saved in this session, so that a discard keeps the reset.
void SetValuesSavedInSession(bool saved);

// EFI_ABORTED when a no-submit condition blocks the save (its message has been shown), or the first
// error of a changed variable that could not be written. Either way those edits stay in the cache.
EFI_STATUS SaveAllVariables(const MoreWrites& more = {});

// The same at the user's wish: also notes that there is no way back to the values from before.
EFI_STATUS SaveSession(const MoreWrites& more = {});

// Load Previous Values. EFI_ABORTED when the user is asked and declines.
EFI_STATUS DiscardChanges(bool ask = false);

// Asks, then discards. True when setup is to be left.
bool ExitWithoutSaving();

// Stores, or reloads, the questions of one page and of every page that it leads to.
EFI_STATUS SubmitForm(size_t page_index);
EFI_STATUS DiscardForm(size_t page_index);

}  // namespace engine
