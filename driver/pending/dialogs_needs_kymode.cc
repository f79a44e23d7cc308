// Temporary stand-ins.
#include "setupapp/kymode/ky_mode.h"

[[gnu::weak]] void setupapp::WriteBootOrder() {}
[[gnu::weak]] void setupapp::CommitKyModeChoices() {}
[[gnu::weak]] void setupapp::RefreshKyModeAfterDefaults() {}
