// KY Mode: the one-screen overview of the machine.
#pragma once

namespace setupapp {

void BuildKySystemSummary();
void EnterKyMode();
// Goes to Advanced Mode, with the page's choices.
void LeaveKyMode();

// Puts the tuning profile and the boot order that were chosen on the page into the cache.
void CommitKyModeChoices();
void RefreshKyModeAfterDefaults();

void BootMenuKey();  // F8

}  // namespace setupapp
