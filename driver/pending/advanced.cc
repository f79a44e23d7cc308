// Temporary stand-ins.
#include "setupapp/fans/pcie_slot_page.h"

namespace setupapp {

[[gnu::weak]] std::vector<Node> ShowPcieSlotPage() { return {}; }

}  // namespace setupapp
