// Temporary stand-ins.
#include "setupapp/fans/fan_tuning_page.h"

namespace setupapp {

[[gnu::weak]] void FanTuningKey() {}

}  // namespace setupapp
