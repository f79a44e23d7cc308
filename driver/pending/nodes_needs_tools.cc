// Temporary stand-ins.
#include "setupapp/tools/tuning_wizard.h"

namespace setupapp {

[[gnu::weak]] void TuningWizardKey() {}
[[gnu::weak]] void ResumeTuningWizard() {}

}  // namespace setupapp
