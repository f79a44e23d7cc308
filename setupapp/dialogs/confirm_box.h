// The questions that come before saving, discarding and leaving, and the keys that ask them. A page with a
// question of its own passes its action to OpenConfirmBox.
#pragma once

#include <cstdint>

namespace setupapp {

// Up to 10, the numbers are those by which the board's action items name them.
enum class ConfirmCommand : uint8_t {
  kSaveAndExit = 1,
  kExitWithoutSaving = 2,
  kSaveValues = 3,
  kLoadPrevious = 4,
  kLoadDefaults = 5,
  kSaveUserDefaults = 6,
  kRestoreUserDefaults = 7,
  kSaveAndReset = 9,
  kResetWithoutSaving = 10,
  kQuitToStartScreen,  // discards the changes first
  kSecureBootNotice,   // says why the shell did not start
  kHotKeyHelp,
};

// Shows the command's box; its first button carries the command out.
void AskToConfirm(ConfirmCommand command);

inline void OpenSaveResetBox() { AskToConfirm(ConfirmCommand::kSaveAndReset); }
inline void OpenSaveValuesBox() { AskToConfirm(ConfirmCommand::kSaveValues); }
inline void OpenLoadPreviousBox() { AskToConfirm(ConfirmCommand::kLoadPrevious); }
inline void OpenLoadDefaultsBox() { AskToConfirm(ConfirmCommand::kLoadDefaults); }
inline void OpenSaveUserDefaultsBox() { AskToConfirm(ConfirmCommand::kSaveUserDefaults); }
inline void OpenRestoreUserDefaultsBox() { AskToConfirm(ConfirmCommand::kRestoreUserDefaults); }
inline void OpenQuitToStartScreenBox() { AskToConfirm(ConfirmCommand::kQuitToStartScreen); }
inline void OpenSecureBootNotice() { AskToConfirm(ConfirmCommand::kSecureBootNotice); }

void ShowHotKeyHelp();         // F1
void LoadPreviousValuesKey();  // F2
void LoadDefaultsKey();        // F5
void SaveReviewKey();          // F10
void EscapeKey();

}  // namespace setupapp
