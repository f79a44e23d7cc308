#include "setupapp/tools/tuning_wizard.h"

#include "setupapp/nodes/pages.h"
#include "setupapp/session/session_state.h"
#include "setupapp/tools/wizard/oc_tab.h"
#include "setupapp/tools/wizard/raid_tab.h"
#include "setupapp/tools/wizard/wizard_page.h"

namespace setupapp {
namespace {

// Like the wizard's answers, it lasts for the boot.
struct WizardOpening {
  WizardTab tab = WizardTab::kOc;
};

WizardTab& OpeningTab() { return BootState<WizardOpening>().tab; }

void ShowTuningWizard() {
  FillCpuDramInfo();
  SelectWizardTab(OpeningTab());
}

}  // namespace

void SelectWizardTab(WizardTab tab) { tab == WizardTab::kRaid ? ShowRaidTab() : ShowOcTab(); }

void TuningWizardKey() {
  if (IsShownPage(PageKind::kAdvancedMode) || IsShownPage(PageKind::kKyMode)) ShowTuningWizard();
}

void ResumeTuningWizard() {
  OpeningTab() = WizardTab::kRaid;
  ShowTuningWizard();
}

}  // namespace setupapp
