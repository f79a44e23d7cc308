// Temporary stand-ins.
#include "setupapp/boardinfo/board_info.h"
#include "setupapp/fans/pcie_slot_page.h"
#include "setupapp/kymode/ky_mode.h"

namespace setupapp {

[[gnu::weak]] std::u16string GetBoardInfoText(BoardInfo) { return {}; }
[[gnu::weak]] std::vector<OcReading> ListOcReadings(EFI_STRING_ID) { return {}; }
[[gnu::weak]] std::u16string FormatOcItemValue(EFI_STRING_ID, OcReading) { return {}; }
[[gnu::weak]] bool IsPageAnimationEnabled() { return true; }
[[gnu::weak]] void LeaveKyMode() {}
[[gnu::weak]] std::vector<Node> ShowPcieSlotPage() { return {}; }

}  // namespace setupapp
