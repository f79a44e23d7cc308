// Temporary stand-ins.
#include "setupapp/boardinfo/board_info.h"
#include "setupapp/kymode/ky_mode.h"

namespace setupapp {

[[gnu::weak]] void BuildKySystemSummary() {}
[[gnu::weak]] void EnterKyMode() {}
[[gnu::weak]] void BootMenuKey() {}

}  // namespace setupapp
