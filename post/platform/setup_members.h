// The board's additions to setup: they shape its pages and look after some of its values.
#pragma once

namespace post {

// Hangs the board's main pages under the root, and hides those that are reached in other ways.
void FixupSetupControls();

// ---- Around a save (save_members.cc) ----

// These two arrange for the CSM and the USB values to be made consistent before every save.
void InitCsmPolicyWatch();
void WatchUsbSupportSave();
// Mirrors a few fields of Setup into the Ep variable, or deletes it when they are switched off.
void SyncEpVariable();
void CountSetupUpdates();

// ---- With Setup as it was at entry (setup_snapshot.cc) ----

void SnapshotSetupAtEntry();
// Loading the defaults overwrites fields that are no settings. These three put them back.
void RestoreInformationFields();
void RestoreKeptSetupFields();
void RefreshTpmInformation();
// Tells whoever resets the platform whether the session's changes need more than the usual reset.
void PublishResetTypePolicy();

// ---- Secure Boot (secure_boot_state.cc) ----

// Works out the state of each key variable, and shows it and the Secure Boot modes to the setup pages.
void UpdateSecureVarPresent();

}  // namespace post
