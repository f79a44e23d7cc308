// The box that asks before saving, discarding and leaving, and the keys that open it.
#pragma once

namespace setupapp {

// The other three openers are the engine's upcalls.
void OpenSaveResetBox();
void OpenSaveValuesBox();
void OpenLoadPreviousBox();
void OpenLoadDefaultsBox();
void OpenSaveUserDefaultsBox();
void OpenRestoreUserDefaultsBox();
// Asks, then discards the changes and goes to the start screen.
void OpenQuitToStartScreenBox();
// Says why the shell did not start.
void OpenSecureBootNotice();

void ShowHotKeyHelp();         // F1
void LoadPreviousValuesKey();  // F2
void LoadDefaultsKey();        // F5
void SaveReviewKey();          // F10
void EscapeKey();

}  // namespace setupapp
