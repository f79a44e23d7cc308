// KY Mode: the one-screen overview of the machine.
#pragma once

namespace setupapp {

void BuildKySystemSummary();
void EnterKyMode();
void LeaveKyMode();

// Puts a boot order that was changed on the page into the cache.
void WriteBootOrder();
// The same for the tuning profile and the boot order.
void CommitKyModeChoices();
void RefreshKyModeAfterDefaults();

void BootMenuKey();  // F8

}  // namespace setupapp
