// Saving and leaving, for every page that does so.
#pragma once

namespace setupapp {

// Hands what the pages keep to themselves (the tile order, and KY Mode's profile and boot order) to the
// variables. It comes before SaveSettings where setup is about to be left.
void CommitPageChoices();

// Writes the cache to NVRAM. When that is blocked or fails the user has been told, the edits are still in
// the cache, and the caller must stay in setup.
[[nodiscard]] bool SaveSettings();

// Ends the session with a reset, once the running handler has returned.
void LeaveSetupAndReset();
void ResetSystemCold();

}  // namespace setupapp
