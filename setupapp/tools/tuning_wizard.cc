#include "setupapp/tools/tuning_wizard.h"

#include "setupapp/nodes/pages.h"
#include "setupapp/tools/wizard/oc_tab.h"
#include "setupapp/tools/wizard/raid_tab.h"
#include "setupapp/tools/wizard/wizard_page.h"

namespace setupapp {
namespace {

// Like the wizard's answers, it lasts for the boot.
WizardTab opening_tab = WizardTab::kOc;

void ShowTuningWizard() {
  FillCpuDramInfo();
  SelectWizardTab(opening_tab);
}

}  // namespace

void SelectWizardTab(WizardTab tab) { tab == WizardTab::kRaid ? ShowRaidTab() : ShowOcTab(); }

void TuningWizardKey() {
  if (IsShownPage(PageKind::kAdvancedMode) || IsShownPage(PageKind::kKyMode)) ShowTuningWizard();
}

void ResumeTuningWizard() {
  opening_tab = WizardTab::kRaid;
  ShowTuningWizard();
}

}  // namespace setupapp
