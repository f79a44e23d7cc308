// Form sets that come, change and go while setup runs.
#pragma once

#include "uefi/base.h"

namespace engine {

// Starts and stops queueing the HII database's changes to forms packages. Stopping empties the queue.
EFI_STATUS StartHiiNotifications();
void StopHiiNotifications();

// Applies the queued changes to the model. For the main loop, between frames; cheap when there are none,
// and then false.
bool ProcessHiiNotifyQueue();

// Empties the queue without applying it.
void DiscardHiiNotifyQueue();

// Gives up waiting for a removed form set to come back: its page slots become empty pages.
void PurgeHiddenPages();

}  // namespace engine
