// The KY Tuning Wizard.
#pragma once

namespace setupapp {

void TuningWizardKey();  // F11
// Opens the wizard at its RAID tab, after the reset that switched the controller to RAID.
void ResumeTuningWizard();

}  // namespace setupapp
