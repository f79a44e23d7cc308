// Temporary stand-ins.
#include "setupapp/tools/screen_capture.h"
#include "setupapp/tools/secure_erase_page.h"
#include "setupapp/tools/tuning_wizard.h"

namespace setupapp {

[[gnu::weak]] void ScreenCaptureKey() {}
[[gnu::weak]] void TuningWizardKey() {}
[[gnu::weak]] void ResumeTuningWizard() {}
[[gnu::weak]] void SecureEraseAction() {}
[[gnu::weak]] void ResumeSecureErase() {}

}  // namespace setupapp
