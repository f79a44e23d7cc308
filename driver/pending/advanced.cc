// Temporary stand-ins.
#include "setupapp/fans/pcie_slot_page.h"
#include "setupapp/kymode/ky_mode.h"

namespace setupapp {

[[gnu::weak]] void LeaveKyMode() {}
[[gnu::weak]] std::vector<Node> ShowPcieSlotPage() { return {}; }

}  // namespace setupapp
