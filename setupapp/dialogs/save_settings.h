// Saving and leaving, for every page that does so.
#pragma once

#include "engine/variables/save.h"

namespace setupapp {

// Hands what the pages keep to themselves (KY Mode's profile and boot order) to the cached variables. It
// comes before SaveSettings where setup is about to be left, which then also stores the tile order.
void CommitPageChoices();

// Writes the cache to NVRAM. When that is blocked or fails the user has been told, the edits are still in
// the cache, and the caller must stay in setup.
// `more` queues the caller's own writes of the same save.
[[nodiscard]] bool SaveSettings(const engine::MoreWrites& more = {});

// Ends the session with a reset, once the running handler has returned.
void LeaveSetupAndReset();
void ResetSystemCold();

}  // namespace setupapp
