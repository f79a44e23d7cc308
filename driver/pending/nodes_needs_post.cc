// Temporary stand-ins.
#include "post/manager/boot_flow.h"
#include "post/manager/boot_popup.h"

[[gnu::weak]] std::optional<size_t> post::FindRequestedStartPage() { return std::nullopt; }
[[gnu::weak]] EFI_STATUS post::InitBootDevicePopup() { return EFI_SUCCESS; }
