#include "board/forms/tabs/tabs.h"

namespace board {

void ExitTab(Menu& menu) {
  using enum SetupAction;
  // clang-format off
  menu.ForAdministrator([&] {
    menu.Command(u"Load Optimized Defaults", kLoadDefaults,       u"Give every setting its default. Passwords and the language stay.");
  });
  menu.Command(u"Save Changes & Reset",      kSaveAndReset,       u"Review the changes, save them and restart.");
  menu.Command(u"Discard Changes & Exit",    kExitWithoutSaving,  u"Leave setup without saving.");
  menu.Separator();
  menu.Command(u"Save Changes",              kSaveChanges,        u"Save, and stay in setup.");
  menu.Command(u"Discard Changes",           kDiscardChanges,     u"Go back to the saved settings, and stay in setup.");
  menu.ForAdministrator([&] {
    menu.Command(u"Save as User Defaults",   kSaveUserDefaults,   u"Keep the present settings as your own defaults.");
    menu.Command(u"Restore User Defaults",   kRestoreUserDefaults, u"Bring back the settings that you kept as your own defaults.");
    menu.Separator();
    menu.Command(u"Launch EFI Shell",        StoreName::kShellFile, 1, u"Start the firmware's own shell.");
    menu.Command(u"Launch EFI Shell from USB Drives", StoreName::kShellPath, 1, u"Start Shell.efi from the first drive that has it.");
  });
  // clang-format on
}

}  // namespace board
